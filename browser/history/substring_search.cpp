/*
 * Finds the first place of a byte string by testing sixteen start positions at once on the
 * needle's first, second and last byte, comparing the rest only where all three agree, and leaving
 * the tail (or the whole text without SSE2) to memmem.
 */
#include "browser/history/substring_search.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvel {

std::size_t findSubstring(std::string_view text, std::string_view needle) {
    const std::size_t k = needle.size();
    if (k == 0) {
        return 0;
    }
    if (k > text.size()) {
        return std::string_view::npos;
    }
    if (k == 1) {
        const void* hit = ::memchr(text.data(), needle[0], text.size());
        return hit == nullptr
                   ? std::string_view::npos
                   : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    }
    const char* const s = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i second = _mm_set1_epi8(needle[1]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    // Each block tests the sixteen positions i..i+15; the last byte it reads is i+15+k-1.
    for (; i + 15 + k <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + k - 1));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second)),
                          _mm_cmpeq_epi8(c, last))));
        while (mask != 0) {
            const auto at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            // The last byte agrees already, so k - 2 bytes are left; for a needle of two that is
            // none, and memcmp gives 0. Bits are taken lowest first, so the first hit is the
            // earliest.
            if (::memcmp(s + at + 1, needle.data() + 1, k - 2) == 0) {
                return at;
            }
            mask &= mask - 1;
        }
    }
#endif
    // Every position before i is ruled out by now: with n = 40 and k = 3 the blocks start at 0 and
    // 16, and memmem gets the last 8 bytes.
    const void* hit = ::memmem(s + i, n - i, needle.data(), k);
    return hit == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - s);
}

}  // namespace tarvel
