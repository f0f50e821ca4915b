// Fixed-length, blank-padded character fields.
//
// Every text that crosses a routine boundary of the library is a field of a
// declared length, padded with blanks: the error text, names, keys, lines.
// Read-only arguments are std::string_view (its size is the declared length,
// trailing blanks included). Writable arguments are CharField, a view of a
// caller's field that never changes its length. FixedString owns a field.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace services {

// Length of TEXT without its trailing blanks (0 for an all-blank text).
inline std::size_t trimmedLength(std::string_view text) {
    std::size_t n = text.size();
    // Most lines handed to the writers end in a character that is not
    // blank.
    if (n > 0 && text[n - 1] != ' ') return n;
    // Eight blanks at a time while the last eight are blanks.
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
    while (n >= 8) {
        std::uint64_t last = 0;
        std::memcpy(&last, text.data() + n - 8, 8);
        if (last != kEightBlanks) break;
        n -= 8;
    }
    while (n > 0 && text[n - 1] == ' ') --n;
    return n;
}

// Copies the N characters at FROM to TO, N at most 16, in a few moves
// whatever N is (a copy of a value field or a name into a line).
inline void copyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
        std::uint64_t head = 0, tail = 0;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        std::uint32_t head = 0, tail = 0;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// Copies the N characters at FROM to TO: copyShort for up to 16.
inline void copyText(char* to, const char* from, std::size_t n) {
    if (n <= 16)
        copyShort(to, from, n);
    else
        std::memcpy(to, from, n);
}

// TEXT without its trailing blanks.
inline std::string_view trimRight(std::string_view text) {
    return text.substr(0, trimmedLength(text));
}

// True when the two texts are equal once the shorter is padded with blanks.
inline bool equalPadded(std::string_view a, std::string_view b) {
    return trimRight(a) == trimRight(b);
}

// A writable view of a caller's fixed-length field.
class CharField {
public:
    CharField(char* data, std::size_t size) : data_(data), size_(size) {}
    // The whole of a string, taken as a field of its current length.
    CharField(std::string& text) : data_(text.data()), size_(text.size()) {}

    std::size_t size() const { return size_; }
    char* data() const { return data_; }
    bool empty() const { return size_ == 0; }
    char& operator[](std::size_t i) const { return data_[i]; }
    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    std::string_view trimmed() const { return trimRight(view()); }
    std::string str() const { return std::string(view()); }

    // Stores TEXT, cut at the field's length or padded with blanks.
    void assign(std::string_view text) const {
        std::size_t n = text.size() < size_ ? text.size() : size_;
        std::copy_n(text.data(), n, data_);
        std::fill_n(data_ + n, size_ - n, ' ');
    }
    void fill(char c) const { std::fill_n(data_, size_, c); }
    // Characters [pos, pos+len) as a field of their own (cut at the end).
    CharField sub(std::size_t pos, std::size_t len) const {
        if (pos > size_) pos = size_;
        if (len > size_ - pos) len = size_ - pos;
        return {data_ + pos, len};
    }
    bool startsWith(char c) const { return size_ > 0 && data_[0] == c; }

private:
    char* data_;
    std::size_t size_;
};

// A read-only list of DIM fields of one length, stored one after another
// (an array of character fields). Elements are indexed from 0 here; routines
// take 1-based element numbers and convert them with zeroBased.
struct CharArrayView {
    const char* data;
    std::size_t length;  // declared length of each element
    std::size_t count;   // DIM
    std::string_view element(std::size_t index) const { return {data + index * length, length}; }
};

// An owned field of a fixed length, blank-padded.
class FixedString {
public:
    explicit FixedString(std::size_t length, std::string_view init = {})
        : text_(length, ' ') {
        field().assign(init);
    }

    std::size_t size() const { return text_.size(); }
    CharField field() { return CharField(text_); }
    operator CharField() { return field(); }
    std::string_view view() const { return text_; }
    operator std::string_view() const { return text_; }
    std::string_view trimmed() const { return trimRight(text_); }
    char& operator[](std::size_t i) { return text_[i]; }
    char operator[](std::size_t i) const { return text_[i]; }
    void assign(std::string_view text) { field().assign(text); }
    void clear() { field().fill(' '); }
    bool startsWith(char c) const { return !text_.empty() && text_[0] == c; }

private:
    std::string text_;
};

// N owned fields of LENGTH characters each, blank.
template <std::size_t N>
std::array<FixedString, N> fixedStrings(std::size_t length) {
    return [length]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<FixedString, N>{((void)I, FixedString(length))...};
    }(std::make_index_sequence<N>{});
}

// The error text of the main program has this length.
inline constexpr std::size_t kErrorTextLength = 70;

// A fresh, blank error text of the main program's length.
inline FixedString newErrorText() { return FixedString(kErrorTextLength); }

}  // namespace services
