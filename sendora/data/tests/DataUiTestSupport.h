// Driving the windows that the data windows and the main window show
// modally: a test puts a handler in place for the time of a scope.
#pragma once

#include "sendora/widgets/ModalRun.h"

#include <QDialog>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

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

// The control of window named name: the windows keep their controls to
// themselves, and tests find them by object name. A missing one fails the
// test.
template <typename T>
T* Child(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
        throw std::logic_error(std::string("no control ") + name);
    }
    return found;
}

}  // namespace sendora::ui::test
