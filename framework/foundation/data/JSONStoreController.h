#pragma once

#include "framework/foundation/data/JsonFileWriter.h"
#include "framework/foundation/data/Store.h"

#include <QString>

#include <memory>

// Binds a store to a JSON file: loads it once when made, writes it back on request.
//
// Loading never fails: a missing file, an unreadable one, or content that is not the
// store's JSON form gives an empty store, which the optional hook may fill with default
// content; the file is not touched (the next save() writes it). If the file had content that
// could not be read, that content is kept aside before the first save replaces the file.
//
// save() takes a snapshot of the store's JSON form on the calling thread, so the caller may
// go on changing the store at once; the file is written on a serial queue of this controller,
// atomically and in request order. Call save() on the thread that changes the store.
// Destroying the controller waits for the saves already requested.
template<Store S>
class JSONStoreController final : public StoreController<S>
{
public:
    using typename StoreController<S>::ConfigureDefaultStore;

    explicit JSONStoreController(QString path, const ConfigureDefaultStore &configureDefaultStore = {})
        : m_path(std::move(path))
        , m_writer(QStringLiteral("JSONStoreController ") + m_path)
    {
        const Result<QJsonValue> json = JsonFileWriter::read(m_path);
        Result<S> loaded = json ? JsonCoder<S>::decode(*json) : failure(json.error());
        if (loaded) {
            m_store = std::make_shared<S>(std::move(*loaded));
            return;
        }
        m_writer.keepBeforeFirstWrite(m_path);
        m_store = std::make_shared<S>();
        if (configureDefaultStore)
            configureDefaultStore(*m_store);
    }

    // Keeps the given store and path without reading or writing the file.
    JSONStoreController(std::shared_ptr<S> store, QString path)
        : m_path(std::move(path))
        , m_store(store ? std::move(store) : std::make_shared<S>())
        , m_writer(QStringLiteral("JSONStoreController ") + m_path)
    { }

    std::shared_ptr<S> store() const override { return m_store; }
    void setStore(std::shared_ptr<S> store) { m_store = store ? std::move(store) : std::make_shared<S>(); }

    QString path() const { return m_path; }
    void setPath(QString path) { m_path = std::move(path); }

    void save() override { m_writer.write(m_path, JsonCoder<S>::encode(*m_store)); }

    // Waits until every save requested so far is on disk (or has failed).
    void waitForSaves() { m_writer.waitUntilIdle(); }

private:
    QString m_path;
    std::shared_ptr<S> m_store;
    JsonFileWriter m_writer;
};
