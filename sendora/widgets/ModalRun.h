// How the data windows show the windows they open modally. The program
// runs them with exec(); tests put their own runner in its place and drive
// the inner window while it is shown.
#pragma once

#include <QDialog>

#include <functional>

namespace sendora::ui {

using ModalRunner = std::function<int(QDialog&)>;

// Shows the dialog modally through the current runner; its result.
int RunModal(QDialog& dialog);
// Puts a runner in place (an empty one restores exec()); gives the old one.
ModalRunner SetModalRunner(ModalRunner runner);

}  // namespace sendora::ui
