#pragma once

// A list that grows at its end, held copy-on-write in chunks of a fixed number of elements:
// copying the list copies one pointer per chunk, and changing it afterwards copies only the
// chunk that changes (for an append, the last one). A save takes such a copy on the main thread
// and reads it on the writer's thread while the main thread goes on appending (see Cow.h).
//
// It reads like a std::vector (const iteration, size(), operator[], back()). Mutable access
// copies the chunk it reaches when another copy still holds it, so a reference taken from the
// list holds only until the list is next changed or copied.

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace harkwell {

template <class T> class CowList {
    static constexpr std::size_t kChunk = 1024;
    using Chunk = std::vector<T>;

public:
    using value_type = T;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T *;
        using reference = const T &;

        const_iterator() = default;
        reference operator*() const { return (*list_)[at_]; }
        pointer operator->() const { return &(*list_)[at_]; }
        reference operator[](difference_type n) const { return (*list_)[at_ + static_cast<std::size_t>(n)]; }
        const_iterator &operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(list_, at_++); }
        const_iterator &operator--()
        {
            --at_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(list_, at_--); }
        const_iterator &operator+=(difference_type n)
        {
            at_ = static_cast<std::size_t>(static_cast<difference_type>(at_) + n);
            return *this;
        }
        const_iterator &operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b)
        {
            return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
        }
        bool operator==(const const_iterator &other) const { return at_ == other.at_; }
        std::strong_ordering operator<=>(const const_iterator &other) const { return at_ <=> other.at_; }

    private:
        friend class CowList;
        const_iterator(const CowList *list, std::size_t at) : list_(list), at_(at) {}
        const CowList *list_ = nullptr;
        std::size_t at_ = 0;
    };
    using iterator = const_iterator;
    using reverse_iterator = std::reverse_iterator<const_iterator>;
    using const_reverse_iterator = reverse_iterator;

    CowList() = default;
    CowList(std::initializer_list<T> values) : CowList(values.begin(), values.end()) {}
    template <class It> CowList(It first, It last)
    {
        for (; first != last; ++first)
            push_back(*first);
    }
    explicit CowList(const std::vector<T> &values) : CowList(values.begin(), values.end()) {}

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const T &operator[](size_type i) const { return (*chunks_[i / kChunk])[i % kChunk]; }
    T &operator[](size_type i) { return detach(i / kChunk)[i % kChunk]; }
    const T &front() const { return (*this)[0]; }
    const T &back() const { return (*this)[size_ - 1]; }
    T &back() { return (*this)[size_ - 1]; }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    void push_back(T value)
    {
        if (size_ % kChunk == 0) {
            auto chunk = std::make_shared<Chunk>();
            chunk->reserve(kChunk);
            chunks_.push_back(std::move(chunk));
        }
        detach(chunks_.size() - 1).push_back(std::move(value));
        ++size_;
    }
    template <class... Args> T &emplace_back(Args &&...args)
    {
        push_back(T{std::forward<Args>(args)...});
        return back();
    }
    void pop_back()
    {
        detach(chunks_.size() - 1).pop_back();
        if (--size_ % kChunk == 0)
            chunks_.pop_back();
    }
    void clear()
    {
        chunks_.clear();
        size_ = 0;
    }

    friend bool operator==(const CowList &a, const CowList &b)
    {
        if (a.size_ != b.size_)
            return false;
        for (std::size_t c = 0; c < a.chunks_.size(); ++c) {
            if (a.chunks_[c] != b.chunks_[c] && *a.chunks_[c] != *b.chunks_[c])
                return false;
        }
        return true;
    }

private:
    // The chunk, copied first when another copy of the list still holds it.
    Chunk &detach(std::size_t chunk)
    {
        auto &slot = chunks_[chunk];
        if (slot.use_count() != 1) {
            auto copy = std::make_shared<Chunk>();
            copy->reserve(kChunk);
            copy->assign(slot->begin(), slot->end());
            slot = std::move(copy);
        } else {
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *slot;
    }

    std::vector<std::shared_ptr<Chunk>> chunks_;
    std::size_t size_ = 0;
};

} // namespace harkwell
