#include "tools/comstandin/registration.h"

#include "tools/comstandin/classFactory.h"
#include "tools/comstandin/moduleState.h"

#include <string>

#include <objbase.h>
#include <olectl.h>

namespace comstandin {

namespace {

const std::wstring classesKey = L"Software\\Classes\\";

std::wstring progId(const ComClass& comClass)
{
    return std::wstring(progIdPrefix) + comClass.name;
}

std::wstring classIdText(const ComClass& comClass)
{
    wchar_t text[40] = {};
    ::StringFromGUID2(comClass.id, text, 40);
    return text;
}

LSTATUS setValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    return ::RegSetKeyValueW(
        root, key.c_str(), name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::wstring textValue(HKEY root, const std::wstring& key)
{
    DWORD size = 0;
    if (::RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (::RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS)
        return {};
    value.resize(value.find(L'\0'));
    return value;
}

// Windows shows the user's classes in HKEY_CLASSES_ROOT, where COM looks
// them up; Wine shows only the machine's there. On such a system the
// classes are also written for the machine, which a Wine prefix lets any
// program do, so that regsvr32 /s is all a test needs there as well.
bool userClassesHidden(const ComClass& comClass, const std::wstring& server)
{
    // An earlier registration for the machine may name another server.
    return textValue(HKEY_CLASSES_ROOT, L"CLSID\\" + classIdText(comClass) + L"\\InprocServer32") != server;
}

bool writeClass(HKEY root, const ComClass& comClass, const std::wstring& server)
{
    const std::wstring classKey = classesKey + L"CLSID\\" + classIdText(comClass);
    const LSTATUS results[] = {
        setValue(root, classesKey + progId(comClass), nullptr, progId(comClass)),
        setValue(root, classesKey + progId(comClass) + L"\\CLSID", nullptr, classIdText(comClass)),
        setValue(root, classKey, nullptr, progId(comClass)),
        setValue(root, classKey + L"\\InprocServer32", nullptr, server),
        setValue(root, classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"),
        setValue(root, classKey + L"\\ProgID", nullptr, progId(comClass)),
    };
    for (const LSTATUS result : results) {
        if (result != ERROR_SUCCESS)
            return false;
    }
    return true;
}

bool removeKey(HKEY root, const std::wstring& key)
{
    const LSTATUS result = ::RegDeleteTreeW(root, key.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

std::wstring modulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(module(), path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

HRESULT registerClasses()
{
    const std::wstring server = modulePath();
    for (const ComClass& comClass : comClasses) {
        if (!writeClass(HKEY_CURRENT_USER, comClass, server)
            || (userClassesHidden(comClass, server) && !writeClass(HKEY_LOCAL_MACHINE, comClass, server))) {
            unregisterClasses();
            return SELFREG_E_CLASS;
        }
    }
    return S_OK;
}

HRESULT unregisterClasses()
{
    bool removed = true;
    for (const ComClass& comClass : comClasses) {
        const std::wstring progIdKey = classesKey + progId(comClass);
        const std::wstring classKey = classesKey + L"CLSID\\" + classIdText(comClass);
        removed = removeKey(HKEY_CURRENT_USER, progIdKey) && removed;
        removed = removeKey(HKEY_CURRENT_USER, classKey) && removed;
        // The machine's names are the provider's too: only what names this
        // server's own class is removed there.
        if (textValue(HKEY_LOCAL_MACHINE, progIdKey + L"\\CLSID") == classIdText(comClass))
            removed = removeKey(HKEY_LOCAL_MACHINE, progIdKey) && removed;
        removed = removeKey(HKEY_LOCAL_MACHINE, classKey) && removed;
    }
    return removed ? S_OK : SELFREG_E_CLASS;
}

} // namespace comstandin
