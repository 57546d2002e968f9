// Driving the windows that the data windows and the main window show
// modally: a test puts a handler in place for the time of a scope.
#pragma once

#include "ModalRun.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>

namespace sendora::ui::test {

// While alive, every modal window goes to handle; a window it leaves open
// counts as cancelled.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QDialog&)> handle) {
        SetModalRunner([h = std::move(handle), this](QDialog& d) {
            ++shown;
            d.setResult(QDialog::Rejected);
            h(d);
            return d.result();
        });
    }
    ~ModalDriver() { SetModalRunner({}); }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;
    int shown = 0;
};

}  // namespace sendora::ui::test
