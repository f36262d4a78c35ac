#pragma once

#include <QWidget>

class QToolButton;

namespace kalvora {

class ClickableImage;

/** The About window: the program's name and version, what it is for, how to reach the maker,
 *  and links to the maker's web site, forum and social-network page. Closing it only hides it. */
class TApie : public QWidget {
    Q_OBJECT
public:
    explicit TApie(QWidget* parent = nullptr);

    void SpeedButton1Click();
    void SpeedButton2Click();
    void Image2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /** Builds the window's contents; they are first needed when it is first shown. */
    void createContents();
    /** Sets the window's texts in the current language. */
    void retranslateUi();

    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    ClickableImage* Image2 = nullptr;
};

} // namespace kalvora
