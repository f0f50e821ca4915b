// A real into a fixed width: fixed and exponent forms, rounded to nearest
// with halves away from zero, from the exact decimal value of the real.
#include "services/real_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/error_return.h"

namespace services {

namespace {

// The exact decimal value of a finite, non-negative real: its integer
// digits (no leading zeros, "0" below 1) and enough fraction digits to end
// it (the smallest 4-byte real has 149 decimals).
struct Decimal {
    std::string whole;
    std::string fraction;
};

Decimal exactDecimal(float magnitude) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.160f", static_cast<double>(magnitude));
    const std::string text = buf;
    const std::size_t point = text.find('.');
    return {text.substr(0, point), text.substr(point + 1)};
}

// Adds one to the decimal digits of DIGITS; a carry out of the first digit
// puts a "1" in front.
void increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The fixed form of R with NDEC decimals, as short as the field allows: the
// "0" before the point of a value below 1 is left out when it does not fit
// WIDTH. Empty when the value does not fit.
std::string fixedForm(float r, int ndec, std::size_t width) {
    Decimal d = exactDecimal(std::fabs(r));
    const std::size_t decimals = static_cast<std::size_t>(ndec);
    if (d.fraction.size() <= decimals) d.fraction.resize(decimals + 1, '0');
    std::string digits = d.whole + d.fraction.substr(0, decimals);
    if (d.fraction[decimals] >= '5') increment(digits);
    std::string whole = digits.substr(0, digits.size() - decimals);
    const std::string fraction = digits.substr(digits.size() - decimals);
    const std::string sign = r < 0 ? "-" : "";
    if (whole == "0" && sign.size() + whole.size() + 1 + decimals > width) whole.clear();
    std::string text = sign + whole + "." + fraction;
    if (text.size() > width) return {};
    return text;
}

// The exponent form of a non-zero R with NDEC digits after "0.": the
// exponent with "E" and two digits, or three digits and no "E" beyond 99.
// The leading "0" is left out when it does not fit WIDTH. Empty when the
// value does not fit, or NDEC is 0 (the form has no digit to show then).
std::string exponentForm(float r, int ndec, std::size_t width) {
    if (ndec <= 0) return {};
    const Decimal d = exactDecimal(std::fabs(r));
    const std::string all = d.whole + d.fraction;
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return {};
    const std::size_t count = static_cast<std::size_t>(ndec);
    long exponent = static_cast<long>(d.whole.size()) - static_cast<long>(first);
    std::string mantissa = all.substr(first, count);
    mantissa.resize(count, '0');
    if (first + count < all.size() && all[first + count] >= '5') increment(mantissa);
    if (mantissa.size() > count) {  // 0.99...9 rounded up to 1.0
        mantissa.resize(count);
        ++exponent;
    }
    char expo[24];
    const long size = std::labs(exponent);
    if (size <= 99)
        std::snprintf(expo, sizeof expo, "E%c%02ld", exponent < 0 ? '-' : '+', size);
    else
        std::snprintf(expo, sizeof expo, "%c%03ld", exponent < 0 ? '-' : '+', size);
    const std::string sign = r < 0 ? "-" : "";
    std::string text = sign + "0." + mantissa + expo;
    if (text.size() > width) text = sign + "." + mantissa + expo;
    if (text.size() > width) return {};
    return text;
}

// TEXT right-justified into the first WIDTH positions of FIELD.
void putRight(CharField field, std::size_t width, const std::string& text) {
    const std::size_t start = width - text.size();
    for (std::size_t i = 0; i < text.size(); ++i) field[start + i] = text[i];
}

}  // namespace

void rtoch(float r, int ndec, CharField text, CharField err) {
    text.fill(' ');
    const long length = static_cast<long>(text.size());
    if (length < static_cast<long>(ndec) + 3) {
        failHere(err, "E-NDEC too large", "RTOCH", false);
        return;
    }
    if (ndec < 0) {
        failHere(err, "E-NDEC too small", "RTOCH", false);
        return;
    }
    const std::size_t width = text.size() - 1;  // the last position is the marker

    if (r == 0.0f) {
        putRight(text, width, "0." + std::string(static_cast<std::size_t>(ndec), '0'));
        text[width] = '*';
        return;
    }

    std::string written;
    if (std::isfinite(r)) {
        // The fixed form when its integer digits leave room for the point,
        // the decimals and, for a negative value, the sign, even once
        // rounded; the exponent form otherwise.
        const int digits = static_cast<int>(width) - ndec - (r > 0 ? 1 : 2);
        const double limit = 0.95 * std::pow(10.0, digits);
        if (std::fabs(static_cast<double>(r)) < limit)
            written = fixedForm(r, ndec, width);
        else
            written = exponentForm(r, ndec, width);
    }
    if (written.empty()) {
        // Neither form fits (or the value is not finite): the sign and
        // asterisks.
        text[0] = std::signbit(r) ? '-' : '+';
        for (std::size_t i = 1; i < width; ++i) text[i] = '*';
        return;
    }
    putRight(text, width, written);
}

}  // namespace services
