#pragma once
// The About box, the program's version and icon.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

// The maker's addresses shown and opened by the About box.
inline constexpr const char* EnderecoSite = "https://www.kv-norvex.com.br";
inline constexpr const char* EnderecoEmail = "contato@kv-norvex.com.br";

class QIcon;
class QPixmap;

// The program's icon.
QIcon IconePrograma();
// The picture behind the About box and the splash window.
QPixmap FundoPrograma(int largura, int altura);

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
