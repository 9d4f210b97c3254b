#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class KivTextView;
class QMimeData;

// One way of taking pasted or dropped data into a text view.
class PasteboardDataReceiver
{
public:
    virtual ~PasteboardDataReceiver();
    // The MIME types it reads.
    virtual QStringList pasteboardTypes() const = 0;
    // Inserts what it makes of the data into the view; false when the data is not for it.
    virtual bool receive(const QMimeData &data, KivTextView &view) = 0;
};

// The receivers of pasted and dropped data, tried in order; the first that takes the data wins.
class PasteboardDataReceiverController : public QObject
{
    Q_OBJECT

public:
    explicit PasteboardDataReceiverController(QObject *parent = nullptr);

    void add(std::shared_ptr<PasteboardDataReceiver> receiver);
    // Every type at least one receiver reads, each once.
    QStringList pasteboardTypes() const;
    bool receive(const QMimeData &data, KivTextView &view) const;

private:
    QList<std::shared_ptr<PasteboardDataReceiver>> m_receivers;
};
