#pragma once

// An ordered map whose entries are held copy-on-write, one by one: copying the map copies one
// pointer, and changing an entry afterwards copies the map's index (pointers only) and that one
// entry, never the others. A save takes such a copy on the main thread and reads it on the
// writer's thread while the main thread goes on changing its own (see Cow.h).
//
// It reads like std::map: iteration gives `std::pair<const K, V>` in key order. Mutable access
// (operator[], at(), find(), begin() of a non-const map) detaches what it reaches, so a reference
// or an iterator taken from the map holds only until the map is next changed or copied.

#include "library/Cow.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace harkwell {

template <class K, class V> class CowMap {
    using Entry = std::pair<const K, V>;
    using Index = std::map<K, std::shared_ptr<Entry>>;

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = Entry;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry *;
        using reference = const Entry &;

        const_iterator() = default;
        reference operator*() const { return *at_->second; }
        pointer operator->() const { return at_->second.get(); }
        const_iterator &operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator &operator--()
        {
            --at_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(at_--); }
        bool operator==(const const_iterator &) const = default;

    private:
        friend class CowMap;
        explicit const_iterator(typename Index::const_iterator at) : at_(at) {}
        typename Index::const_iterator at_;
    };

    // Reaching an entry through it copies the entry first when it is shared.
    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = Entry *;
        using reference = Entry &;

        iterator() = default;
        reference operator*() const { return detach(at_->second); }
        pointer operator->() const { return &detach(at_->second); }
        iterator &operator++()
        {
            ++at_;
            return *this;
        }
        iterator operator++(int) { return iterator(at_++); }
        iterator &operator--()
        {
            --at_;
            return *this;
        }
        iterator operator--(int) { return iterator(at_--); }
        bool operator==(const iterator &) const = default;
        operator const_iterator() const { return const_iterator(at_); }

    private:
        friend class CowMap;
        explicit iterator(typename Index::iterator at) : at_(at) {}
        typename Index::iterator at_;
    };

    CowMap() = default;
    CowMap(std::initializer_list<Entry> entries)
    {
        for (const Entry &entry : entries)
            insert_or_assign(entry.first, entry.second);
    }

    size_type size() const { return index_.get().size(); }
    bool empty() const { return index_.get().empty(); }

    const_iterator begin() const { return const_iterator(index_.get().begin()); }
    const_iterator end() const { return const_iterator(index_.get().end()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    iterator begin() { return iterator(index_.edit().begin()); }
    iterator end() { return iterator(index_.edit().end()); }

    const_iterator find(const K &key) const { return const_iterator(index_.get().find(key)); }
    iterator find(const K &key) { return iterator(index_.edit().find(key)); }
    bool contains(const K &key) const { return index_.get().contains(key); }
    size_type count(const K &key) const { return index_.get().count(key); }

    const V &at(const K &key) const
    {
        const auto found = index_.get().find(key);
        if (found == index_.get().end())
            throw std::out_of_range("CowMap::at: no such key");
        return found->second->second;
    }
    V &at(const K &key)
    {
        auto &index = index_.edit();
        const auto found = index.find(key);
        if (found == index.end())
            throw std::out_of_range("CowMap::at: no such key");
        return detach(found->second).second;
    }

    V &operator[](const K &key)
    {
        auto &slot = index_.edit()[key];
        if (!slot) {
            slot = std::make_shared<Entry>(key, V{});
            return slot->second;
        }
        return detach(slot).second;
    }

    template <class M> std::pair<iterator, bool> insert_or_assign(const K &key, M &&value)
    {
        auto &index = index_.edit();
        auto [at, inserted] = index.try_emplace(key);
        at->second = std::make_shared<Entry>(key, std::forward<M>(value));
        return {iterator(at), inserted};
    }

    template <class... Args> std::pair<iterator, bool> try_emplace(const K &key, Args &&...args)
    {
        auto &index = index_.edit();
        auto [at, inserted] = index.try_emplace(key);
        if (inserted)
            at->second = std::make_shared<Entry>(std::piecewise_construct, std::forward_as_tuple(key),
                                                 std::forward_as_tuple(std::forward<Args>(args)...));
        return {iterator(at), inserted};
    }
    template <class... Args> std::pair<iterator, bool> emplace(const K &key, Args &&...args)
    {
        return try_emplace(key, std::forward<Args>(args)...);
    }

    size_type erase(const K &key) { return index_.edit().erase(key); }
    iterator erase(const_iterator at)
    {
        // The index is unshared already when the caller holds an iterator made from it; find the
        // same key again in case it is not.
        auto &index = index_.edit();
        return iterator(index.erase(index.find(at->first)));
    }
    void clear() { index_ = Cow<Index>(); }

    friend bool operator==(const CowMap &a, const CowMap &b)
    {
        if (a.index_.sharesWith(b.index_))
            return true;
        if (a.size() != b.size())
            return false;
        for (auto i = a.index_.get().begin(), j = b.index_.get().begin(); i != a.index_.get().end(); ++i, ++j) {
            if (i->second != j->second && *i->second != *j->second)
                return false;
        }
        return true;
    }

private:
    // The entry, copied first when another copy of the map still holds it.
    static Entry &detach(std::shared_ptr<Entry> &slot)
    {
        if (slot.use_count() != 1)
            slot = std::make_shared<Entry>(std::as_const(*slot));
        else
            std::atomic_thread_fence(std::memory_order_acquire);
        return *slot;
    }

    Cow<Index> index_;
};

} // namespace harkwell
