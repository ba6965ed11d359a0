#pragma once
// A sequence of plain values kept with a gap at the place of the last edit, as a text editor
// keeps its text: edits near each other move little memory, whatever the length of the
// sequence. Needs no widget.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

template <class T>
class GapBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "the values are moved as bytes");

public:
    explicit GapBuffer(int size = 0, T value = T{}) { assign(size, value); }

    int size() const { return int(data_.size()) - gap(); }
    T at(int position) const { return data_[size_t(position < gapStart_ ? position : position + gap())]; }

    // `size` positions of `value`.
    void assign(int size, T value)
    {
        data_.assign(size_t(size) + kSpare, value);
        gapStart_ = size;
        gapEnd_ = size + kSpare;
    }

    // `removed` positions at `from` give way to `added` new ones, which the caller fills through
    // the pointer answered (they are contiguous).
    T* replace(int from, int removed, int added)
    {
        moveGap(from);
        gapEnd_ += removed;
        if (gap() < added)
            grow(added);
        T* put = data_.data() + gapStart_;
        gapStart_ += added;
        return put;
    }

    // Calls f(pointer, position, count) for the part of [from, to) before the gap and the part
    // after it.
    template <class F>
    void forEachSegment(int from, int to, F&& f) { segments(data_.data(), from, to, f); }
    template <class F>
    void forEachSegment(int from, int to, F&& f) const { segments(data_.data(), from, to, f); }

private:
    static constexpr int kSpare = 4096;

    int gap() const { return gapEnd_ - gapStart_; }

    template <class P, class F>
    void segments(P* data, int from, int to, F& f) const
    {
        if (from < gapStart_ && from < to)
            f(data + from, from, std::min(to, gapStart_) - from);
        if (to > gapStart_) {
            const int begin = std::max(from, gapStart_);
            f(data + begin + gap(), begin, to - begin);
        }
    }

    void moveGap(int position)
    {
        if (position < gapStart_) {
            const int n = gapStart_ - position;
            std::memmove(data_.data() + gapEnd_ - n, data_.data() + position, sizeof(T) * size_t(n));
            gapStart_ -= n;
            gapEnd_ -= n;
        } else if (position > gapStart_) {
            const int n = position - gapStart_;
            std::memmove(data_.data() + gapStart_, data_.data() + gapEnd_, sizeof(T) * size_t(n));
            gapStart_ += n;
            gapEnd_ += n;
        }
    }

    void grow(int needed)
    {
        const int tail = int(data_.size()) - gapEnd_;
        const int newGap = needed + std::max(kSpare, size() / 4);
        std::vector<T> bigger(size_t(gapStart_ + newGap + tail));
        std::memcpy(bigger.data(), data_.data(), sizeof(T) * size_t(gapStart_));
        std::memcpy(bigger.data() + gapStart_ + newGap, data_.data() + gapEnd_, sizeof(T) * size_t(tail));
        data_.swap(bigger);
        gapEnd_ = gapStart_ + newGap;
    }

    std::vector<T> data_;
    int gapStart_ = 0;
    int gapEnd_ = 0;
};
