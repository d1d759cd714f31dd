/*
 * Insertion into the open-addressing table: a key is folded to 32 bits and probed for linearly,
 * and the array doubles before it gets more than half full.
 */
#include "browser/filtering/bucket_table.h"

#include <bit>

namespace tarvel {

std::uint32_t& BucketTable::at(std::uint64_t key) {
    return made(fold(key));
}

std::uint32_t& BucketTable::made(std::uint32_t folded) {
    // Half the slots stay free, so a probe always ends: of 16 slots, eight fill before the next
    // call doubles them.
    if ((count_ + 1) * 2 > slots_.size()) {
        grow();
    }
    for (std::size_t i = place(folded);; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.value == kNone) {
            slot.key = folded;
            ++count_;
            return slot.value;
        }
        if (slot.key == folded) {
            return slot.value;
        }
    }
}

// Moves every entry, so references handed out earlier dangle.
void BucketTable::grow() {
    std::vector<Slot> old = std::move(slots_);
    const std::size_t size = old.empty() ? 16 : old.size() * 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
    count_ = 0;
    for (const Slot& slot : old) {
        if (slot.value != kNone) {
            made(slot.key) = slot.value;
        }
    }
}

}  // namespace tarvel
