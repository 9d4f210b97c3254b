#pragma once

#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

// The content of both licence-agreement windows: the agreement, an HTML document of the
// application's own, rendered read-only in a text view, with Accept and Decline (the
// agreement asked for at start-up) or Done (the preview). The document's own text colours
// give way to the palette's, so that it reads in light and dark appearance alike; its links
// open in the desktop's browser. Main thread only.
class LicensePane : public QWidget
{
    Q_OBJECT

public:
    enum class Buttons { acceptDecline, done, none };

    explicit LicensePane(Buttons buttons, QWidget *parent = nullptr);

    QTextBrowser *textView() const { return m_textView; }

    const QUrl &license() const { return m_license; }
    // Stores the document (a local file, or a "qrc:" resource of the program); the window
    // controllers render it at once.
    void setLicense(const QUrl &license) { m_license = license; }
    // Reads the document again and shows it. Without a document, or when it cannot be
    // read, the text view keeps what it showed.
    void updateLicense();

    // The buttons' actions.
    void accept();
    void decline();
    void done();

    // The padding around the text, on every side.
    static constexpr int textInset = 20;

Q_SIGNALS:
    // Accept was chosen (the choice is already recorded).
    void accepted();
    // Decline was chosen (the choice is already recorded).
    void declined();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTextColor();

    QTextBrowser *m_textView;
    QUrl m_license;
};
