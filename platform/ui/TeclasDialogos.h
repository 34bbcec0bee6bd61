#pragma once
// Enter and Esc in the program's dialogs.
//
// Qt makes every push button of a dialog an automatic default: the first one becomes the
// button Enter presses, and so does each button the focus passes through. Once installed,
// no button is an automatic default: Enter typed in an edit, a spin box or a combo presses
// only the dialog's own default button (QPushButton::setDefault), and nothing when it has
// none; Enter on a focused button presses that button. Esc presses the button marked as the
// dialog's cancel button when it is enabled (and does nothing while it is not), or closes
// the dialog as Qt does when none is marked.
class QDialog;
class QPushButton;

// Once, after the application object exists (the program's start and every widget test).
void InstalarTeclasDialogos();

// The button Esc presses in its dialog.
void MarcarBotaoCancelar(QPushButton* botao);

// The dialog's marked cancel button, or null.
QPushButton* BotaoCancelar(const QDialog& dialogo);
