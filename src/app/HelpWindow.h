#pragma once

#include <QDialog>

class QTextBrowser;

namespace kalvora {

/** The short help page: how to determine the genotype, the keys, the marker states. */
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent);
    /** Shows it centred over its window, above it. */
    void showOver(QWidget* window);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QTextBrowser* text;
};

} // namespace kalvora
