// A 32-bit library of an older version: the loop's routines answer, and the
// count of pending transactions is not there.

#define OLDER_EXPORT extern "C" __attribute__((visibility("default")))

OLDER_EXPORT int ConfiguraIntSiTefInterativoEx(char*, char*, char*, char*, char*)
{
    return 0;
}

OLDER_EXPORT int IniciaFuncaoSiTefInterativo(int, char*, char*, char*, char*, char*, char*)
{
    return 10000;
}

OLDER_EXPORT int ContinuaFuncaoSiTefInterativo(int*, long*, short*, short*, char*, int, int)
{
    return 0;
}

OLDER_EXPORT void FinalizaFuncaoSiTefInterativo(short, char*, char*, char*, char*) { }
