#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvel {

// Buckets by a key, in one flat array (open addressing): made once, then only read, a look-up
// a multiplication and, mostly, one cache line. Keys are hashes, kept in 32 bits: two texts that
// share one land in the same bucket, which costs a rule more to check, never a wrong decision.
class BucketTable {
public:
    static constexpr std::uint32_t kNone = ~0u;

    // The bucket of key, made (holding kNone) when there is none yet; the caller stores a value
    // other than kNone in a bucket it made before asking for another.
    std::uint32_t& at(std::uint64_t key);
    // The bucket of key; kNone when there is none.
    std::uint32_t find(std::uint64_t key) const {
        if (slots_.empty()) {
            return kNone;
        }
        const std::uint32_t folded = fold(key);
        for (std::size_t i = place(folded);; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.value == kNone) {
                return kNone;
            }
            if (slot.key == folded) {
                return slot.value;
            }
        }
    }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    struct Slot {
        std::uint32_t key = 0;
        std::uint32_t value = kNone;  // kNone: an empty slot
    };
    static std::uint32_t fold(std::uint64_t key) {
        return static_cast<std::uint32_t>((key * 0x9e3779b97f4a7c15ull) >> 32);
    }
    std::size_t place(std::uint32_t folded) const {
        return static_cast<std::size_t>((folded * 0x9e3779b97f4a7c15ull) >> shift_) & mask_;
    }
    std::uint32_t& made(std::uint32_t folded);
    void grow();

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
};

// A host's or domain's key in a table.
constexpr std::uint64_t textKey(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

}  // namespace tarvel
