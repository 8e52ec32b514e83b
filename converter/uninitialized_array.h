#pragma once
// Arrays whose elements start uninitialised, for buffers that are written
// before they are read: std::make_unique_for_overwrite where the standard
// library has it, and the same allocation spelled out where it does not.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace glyphmint {

// count default-initialised elements of T (a trivial type: left uninitialised);
// throws std::bad_alloc when they cannot be had.
template <typename T>
std::unique_ptr<T[]> make_uninitialized_array(std::size_t count) {
    static_assert(std::is_trivially_default_constructible_v<T>);
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T[]>(count);
#else
    // What make_unique_for_overwrite does: a default-initialising new[],
    // owned at once.
    return std::unique_ptr<T[]>(new T[count]);
#endif
}

}  // namespace glyphmint
