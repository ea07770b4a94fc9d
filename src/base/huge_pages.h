#pragma once
// Large buffers that are filled at once (a copied text, an image's pixels, a
// store record) fault in 4 KiB pages one by one, which on this kind of
// machine costs far more than copying the bytes. Asking for 2 MiB pages
// before the first write makes that a few faults.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace corvane::platform {

// Buffers smaller than this are left as they are.
inline constexpr std::size_t kHugePageWorthy = std::size_t(4) << 20;

// Asks for 2 MiB pages on the whole 2 MiB pages inside [p, p + n), before
// they are first written. Only a hint: the kernel may refuse it.
void advise_huge_pages(void* p, std::size_t n);

// Makes room for `need` elements in `buffer` (a string or a byte vector), at
// least doubling its room when it has to move (but not past `most`, unless
// `need` is larger), and advises a large new buffer before the old bytes are
// copied in.
template <class Buffer>
void grow_in_huge_pages(Buffer& buffer, std::size_t need, std::size_t most = SIZE_MAX) {
  if (need <= buffer.capacity()) return;
  const std::size_t room = std::max(need, std::min(2 * buffer.capacity(), most));
  if (room < kHugePageWorthy) {
    buffer.reserve(room);
    return;
  }
  Buffer bigger;
  bigger.reserve(room);
  advise_huge_pages(bigger.data(), bigger.capacity());
  bigger.insert(bigger.end(), buffer.begin(), buffer.end());
  buffer.swap(bigger);
}

}  // namespace corvane::platform
