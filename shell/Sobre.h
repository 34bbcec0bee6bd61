#pragma once
// The About box and the splash window.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

// The maker's addresses shown and opened by the About box.
inline constexpr const char* EnderecoSite = "https://www.kv-norvex.com.br";
inline constexpr const char* EnderecoEmail = "contato@kv-norvex.com.br";

class QIcon;

// The program's icon.
QIcon IconePrograma();

// "Versão: 1.6.8".
std::string TextoVersao();

class TfmAboutBox : public QDialog {
public:
    explicit TfmAboutBox(QWidget* owner);

    void FormCreate();
    void sbCancelClick();
    void stSiteClick();
    void stEmailClick();

    QLabel* imgAjuda = nullptr;
    QLabel* lblVersao = nullptr;
    QLabel* stEmail = nullptr;
    QLabel* stSite = nullptr;
    QPushButton* sbCancel = nullptr;
};

class TfmSplash : public QDialog {
public:
    explicit TfmSplash(QWidget* owner);
    QLabel* imgFundo = nullptr;
};
