#pragma once
// An edit the user cannot leave while its text is not acceptable (a count of points that is
// no whole number greater than 1, say): leaving it with Tab or a click elsewhere in its window
// puts the focus back into it, without a message, and the click that took the focus away acts
// on nothing. The text stays as typed for the user to mend (a spin box does not put its last
// value back). Another window or a menu taking the focus is no leaving.
#include <QObject>

#include <functional>

class QWidget;

class FocoRetido : public QObject {
public:
    // Watches `campo` and goes with it; `aceitavel` says whether its text may be left.
    FocoRetido(QWidget* campo, std::function<bool()> aceitavel);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* campo_;
    std::function<bool()> aceitavel_;
    // A press elsewhere took the focus: that press and its release reach nothing.
    bool recusarClique_ = false;
};
