/*
 * Keeps one swappable runner in a function-local static; an empty runner is falsy, so RunModal
 * then falls back to exec().
 */
#include "ModalRun.h"

namespace sendora::ui {

namespace {

ModalRunner& Current() {
    static ModalRunner runner;
    return runner;
}

}  // namespace

int RunModal(QDialog& dialog) {
    if (Current()) return Current()(dialog);
    return dialog.exec();
}

ModalRunner SetModalRunner(ModalRunner runner) {
    ModalRunner old = std::move(Current());
    Current() = std::move(runner);
    return old;
}

}  // namespace sendora::ui
