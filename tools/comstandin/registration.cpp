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

LSTATUS setValue(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(),
        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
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
        const std::wstring classKey = classesKey + L"CLSID\\" + classIdText(comClass);
        const LSTATUS results[] = {
            setValue(classesKey + progId(comClass), nullptr, progId(comClass)),
            setValue(classesKey + progId(comClass) + L"\\CLSID", nullptr, classIdText(comClass)),
            setValue(classKey, nullptr, progId(comClass)),
            setValue(classKey + L"\\InprocServer32", nullptr, server),
            setValue(classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"),
            setValue(classKey + L"\\ProgID", nullptr, progId(comClass)),
        };
        for (const LSTATUS result : results) {
            if (result != ERROR_SUCCESS) {
                unregisterClasses();
                return SELFREG_E_CLASS;
            }
        }
    }
    return S_OK;
}

HRESULT unregisterClasses()
{
    HRESULT outcome = S_OK;
    for (const ComClass& comClass : comClasses) {
        for (const std::wstring& key : { classesKey + progId(comClass), classesKey + L"CLSID\\" + classIdText(comClass) }) {
            const LSTATUS result = ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
            if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
                outcome = SELFREG_E_CLASS;
        }
    }
    return outcome;
}

} // namespace comstandin
