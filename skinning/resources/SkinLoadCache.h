// What loading each element of a skin document gave during one window build, so that an
// element that many others build on through `inherit` is loaded once, not once for every
// element above it. It lives for one build only: the next build (another language, an
// edited loose file) loads everything anew.
#pragma once

#include <QtGlobal>
#include <memory>
#include <pugixml.hpp>
#include <typeindex>
#include <unordered_map>
#include <utility>

class CSkinLoadCache {
public:
    // A value and whether it may stand for the element as the base of another one: a value
    // whose inherit chain came back on itself is right only for a load that starts at
    // the element.
    template <class T>
    struct Entry {
        T value;
        bool asBase;
    };

    // What loading `element` into a T gave, or null.
    template <class T>
    const Entry<T>* Find(pugi::xml_node element) const {
        const auto it = m_entries.find({element.internal_object(), typeid(T)});
        return it == m_entries.end() ? nullptr : static_cast<const Entry<T>*>(it->second.get());
    }

    // Keeps what loading `element` into a T gave, `bytes` large (pictures count, the rest
    // is small), replacing what was kept before. Null, keeping nothing, once the values
    // kept would pass kMaxBytes: a skin of many large pictures is loaded as often as it
    // asks for them rather than held in memory at once.
    template <class T>
    const Entry<T>* Keep(pugi::xml_node element, T value, bool asBase, qint64 bytes = 0) {
        if (bytes > kMaxBytes - m_bytes) return nullptr;
        m_bytes += bytes;
        auto entry = std::make_shared<Entry<T>>(Entry<T>{std::move(value), asBase});
        const Entry<T>* kept = entry.get();
        m_entries[{element.internal_object(), typeid(T)}] = std::move(entry);
        return kept;
    }

    static constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;

private:
    struct Key {
        const void* element;
        std::type_index type;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<const void*>()(key.element) ^ (key.type.hash_code() * 31);
        }
    };

    std::unordered_map<Key, std::shared_ptr<void>, KeyHash> m_entries;
    qint64 m_bytes = 0;
};

// A load cache for the document of `anyNode` while the scope lives (one window build).
class CSkinLoadScope {
public:
    explicit CSkinLoadScope(pugi::xml_node anyNode);
    ~CSkinLoadScope();
    CSkinLoadScope(const CSkinLoadScope&) = delete;
    CSkinLoadScope& operator=(const CSkinLoadScope&) = delete;

private:
    const void* m_document;
    CSkinLoadCache* m_previous;
    CSkinLoadCache m_cache;
};

// The load cache of the scope around the document that holds node; null outside every
// scope (each load then makes everything it needs).
CSkinLoadCache* SkinLoadCacheFor(pugi::xml_node node);
