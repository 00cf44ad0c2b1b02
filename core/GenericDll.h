// The generic plug-in call: loading a plug-in library, calling its Dll_ParamsW entry with a
// command number and a parameter block, and freeing it with its log lines (see core/plugin_abi.h
// for the interface the library implements). Texts are Windows-1252; the block crosses as UTF-16.
//
// An instance is used by one thread at a time (the UI thread, or a worker that loads, calls and
// frees its own). The keep-loaded flag is the only shared state and is atomic.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/plugin_abi.h"

namespace core {

/// One loaded plug-in, owned by the caller that loaded it.
struct TGenericDll {
    std::string FileName;                    // the path it was loaded from (Windows-1252)
    void* Handle = nullptr;                  // dlopen handle
    Dll_ParamsW_Func Dll_ParamsW = nullptr;  // nullptr when the library lacks it
    void* Dll_GetData = nullptr;             // kept when present, never called
};

/// "<program home>/Plugin/<Base>.so", the folder and file names found ignoring case.
std::string PluginPath(std::string_view base);

/// Frees an instance already in Dll first (false when that fails), then loads FileName by its full
/// path (RTLD_NOW | RTLD_LOCAL, so an unresolved symbol fails here) and binds its entries, once the
/// file has passed the checks of core/PluginTrust.h. False, with Dll empty and the reason in
/// *Error, when the file is refused or the library does not load.
bool GenericDllLoad(std::string_view fileName, std::unique_ptr<TGenericDll>& dll, std::string* error = nullptr);
/// Unloads the library (unless the keep-loaded flag is set) and empties Dll, writing the lines
/// "GenericDllFree 1" ... "GenericDllFree 7" to "log.txt". True for an empty Dll; false when the
/// unloading failed ("GenericDllFree 4" and a debug box "err"), Dll then emptied all the same.
bool GenericDllFree(std::unique_ptr<TGenericDll>& dll);
/// Calls Dll_ParamsW with Cmd and Params and puts the block the plug-in hands back into Params
/// (characters outside Windows-1252 become "?"). -98 with Params unchanged when there is no
/// instance or it lacks the entry; otherwise the plug-in's result.
std::int32_t GenericDllParamsW(std::int32_t cmd, std::string& params, const TGenericDll* dll);
/// The same as GenericDllParamsW.
std::int32_t GenericDllCall(std::int32_t cmd, std::string& params, const TGenericDll* dll);

/// Wide text as it crosses a plug-in boundary (core/plugin_abi.h): Text as a NUL-terminated UTF-16
/// string allocated with malloc, or nullptr when memory runs out.
char16_t* NewWideText(std::string_view text);
/// What a plug-in left in a wide-text variable, in Windows-1252 ("?" for what it lacks; NULL reads
/// as empty); frees the string.
std::string TakeWideText(char16_t* text);

/// True when Folder exists. Changes no environment variable: a plug-in reaches its runtime folder
/// through its RUNPATH (core/plugin_abi.h).
bool AddToSearchPath(std::string_view folder);

/// The keep-loaded flag: when set, GenericDllFree leaves the library in the process.
void SetGenericDllKeepLoaded(bool keep);
bool GenericDllKeepLoaded();

}  // namespace core
