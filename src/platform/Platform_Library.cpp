/*
 * Opens shared libraries with dlopen, looks up their functions with dlsym, and calls those
 * functions through libffi with a signature built at run time. A handle from OpenLibrary feeds
 * LibrarySymbol, and CloseLibrary releases it. A symbol's address goes to CallNative, which
 * describes each argument as a double or a pointer, prepares a call interface, makes the call and
 * copies the result into the caller's RNativeResult.
 */
#include "platform/Platform_Library.h"

#include <dlfcn.h>
#include <ffi.h>

#include <vector>

void* OpenLibrary(const std::string& name, std::string& why)
{
    // RTLD_LOCAL: one game library's symbols never replace another's.
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        // dlerror may return null, so a fixed reason keeps `why` from staying empty.
        why = reason ? reason : "cannot be opened";
    }
    return library;
}

void CloseLibrary(void* library)
{
    if (library) dlclose(library);
}

void* LibrarySymbol(void* library, const std::string& name)
{
    if (!library) return nullptr;
    // Clears any pending error, so a dlerror after this lookup reports only this lookup.
    dlerror();
    return dlsym(library, name.c_str());
}

bool CallNative(void* entry, std::span<const RNativeArgument> arguments, bool text_result,
                RNativeResult& result)
{
    if (!entry) return false;
    const size_t count = arguments.size();
    std::vector<ffi_type*> types(count);
    std::vector<void*> values(count);
    for (size_t i = 0; i < count; ++i) {
        const RNativeArgument& a = arguments[i];
        types[i] = a.is_text ? &ffi_type_pointer : &ffi_type_double;
        // libffi reads each argument through a pointer to its storage.
        values[i] = a.is_text ? const_cast<void*>(static_cast<const void*>(&a.text))
                              : const_cast<void*>(static_cast<const void*>(&a.real));
    }
    ffi_cif cif;
    // The call interface points into `types`, which must outlive ffi_call below.
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(count),
                     text_result ? &ffi_type_pointer : &ffi_type_double, types.data()) != FFI_OK)
        return false;
    if (text_result) {
        // A pointer-sized return lands in an ffi_arg-sized slot.
        ffi_arg slot = 0;
        ffi_call(&cif, FFI_FN(entry), &slot, values.data());
        // The slot holds the returned pointer's bits.
        const char* text = reinterpret_cast<const char*>(slot);
        // The text is copied into the std::string here; a null return becomes "".
        result.text = text ? text : "";
        result.real = 0;
    } else {
        double real = 0;
        ffi_call(&cif, FFI_FN(entry), &real, values.data());
        result.real = real;
        result.text.clear();
    }
    return true;
}
