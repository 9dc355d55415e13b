#pragma once
// Persistent key-value store for progress and settings. Reads fall back to the given default when
// a key is missing or holds something of another type. flush() makes every write so far durable.
//
// Values are typed: a getter returns the stored value only when the key was last written with the
// matching setter. Anything else gives the default — getInteger on a string, even "12", getFloat
// on an integer, getBool on an integer. Keys are plain byte strings; any text is a valid key.
// A float NaN is kept as NaN.
#include <memory>
#include <string>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore();

    virtual int getInteger(const std::string& key, int defaultValue) = 0;
    virtual bool getBool(const std::string& key, bool defaultValue) = 0;
    virtual float getFloat(const std::string& key, float defaultValue) = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue) = 0;
    virtual bool hasKey(const std::string& key) = 0;

    virtual void setInteger(const std::string& key, int value) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void removeKey(const std::string& key) = 0;

    // Durable once this returns true. False when a write since the previous flush failed (it is
    // logged), or inside an open transaction: its writes become durable at commitTransaction(),
    // and flush() leaves the transaction open so it still lands as a whole.
    virtual bool flush() = 0;

    // Writes between begin and commit land together or not at all (a crash before the commit
    // leaves none of them). Transactions do not nest; commit is durable like flush().
    // beginTransaction() is false when one is already open; commitTransaction() is false when none
    // is open or it could not be committed, in which case none of its writes land.
    // Destroying a store with an open transaction rolls it back.
    virtual bool beginTransaction() = 0;
    virtual bool commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

    // The process-wide store the game uses; hosts and tests install one. When none was installed,
    // shared() installs an in-memory store and logs once that progress will not be kept.
    static KeyValueStore* shared();
    // Replaces (and destroys) the current shared store; null uninstalls it.
    static void setShared(std::unique_ptr<KeyValueStore> store);
};

// SQLite at 'path' in WAL mode. A file that cannot be opened or fails its integrity check (not a
// database, damaged, not a regular file, not laid out as a store) is moved aside, together with
// its -wal/-shm/-journal files, to path + ".corrupt-<unix time>" with one error log line, and a
// fresh store starts. When no SQLite store can be used — the file cannot be created, the old one
// cannot be moved, or it is busy in another process (then it is left untouched) — the result is
// an in-memory store and one error log line says progress will not be kept. Never null.
std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path);
// Keeps everything in memory, with the same semantics (transactions included); for tests and as
// the fallback above.
std::unique_ptr<KeyValueStore> createMemoryStore();

}  // namespace engine
