// An array whose elements are left unwritten, for buffers that are filled
// before they are read: make_unique_for_overwrite where the library has it.
#pragma once

#include <cstddef>
#include <memory>

namespace grinmark {

template <typename T>
std::unique_ptr<T[]> MakeUninitializedArray(std::size_t count) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<T[]>(count);
#else
  // A default-initialised array, as make_unique_for_overwrite makes it.
  return std::unique_ptr<T[]>(new T[count]);
#endif
}

}  // namespace grinmark
