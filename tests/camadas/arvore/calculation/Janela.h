/*
 * Declares TfmConta, an empty dialog type derived from Qt's QDialog.
 */
#pragma once
#include <QDialog>
class TfmConta : public QDialog {};
