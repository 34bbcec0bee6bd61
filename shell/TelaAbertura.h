#pragma once
// The splash window: created at start-up with the other windows, never shown.
#include <QDialog>

class QLabel;

class TfmSplash : public QDialog {
public:
    explicit TfmSplash(QWidget* owner);
    QLabel* imgFundo = nullptr;
};
