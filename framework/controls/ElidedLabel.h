#pragma once

#include <QLabel>

class QFontMetrics;

// The text shortened in the middle to the width, with "…" where the middle was: both ends of
// a long name or address stay readable. Line breaks become spaces. Texts of any length cost
// only their two ends: the middle of a very long text is dropped before it is measured.
QString elidedInTheMiddle(const QString &text, const QFontMetrics &metrics, int width);

// A one-line label that shows its text elided in the middle to the width it is given. Its size
// hint does not grow with the text, so that a window holding it keeps a sane width whatever
// the text is; the whole text is shown as plain text, never as markup.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The whole text; text() is what is shown of it.
    QString fullText() const { return m_fullText; }
    void setFullText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateShownText();

    QString m_fullText;
};
