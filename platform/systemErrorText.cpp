#include "platform/systemErrorText.h"

#include "platform/ownErrorText.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

struct ErrorText {
    int error;
    const char* text;
};

// What a till meets: folders and files it may not use, a disk that is full,
// read-only or failing, names in the way, printer ports that are gone or busy.
// The C library's codes, which each system reports as its own (Windows has
// no disk quota code: its own call reports that in its own code).
constexpr ErrorText errorTexts[] = {
    { EACCES, "Permissão negada" },
    { EPERM, "Operação não permitida" },
    { EROFS, "O disco está somente para leitura" },
    { ENOSPC, "Não há espaço livre no disco" },
#ifdef EDQUOT
    { EDQUOT, "A cota de disco do usuário acabou" },
#endif
    { EFBIG, "O arquivo ficou grande demais" },
    { ENOENT, "O arquivo ou a pasta não existe" },
    { ENOTDIR, "Uma parte do caminho não é uma pasta" },
    { EISDIR, "É uma pasta" },
    { EEXIST, "Já existe um arquivo com esse nome" },
    { ENOTEMPTY, "A pasta não está vazia" },
    { ENAMETOOLONG, "O nome ou o caminho é longo demais" },
    { ELOOP, "Links simbólicos demais no caminho" },
    { EXDEV, "Os dois caminhos estão em discos diferentes" },
    { EMLINK, "Links demais para o mesmo arquivo" },
    { EMFILE, "Arquivos abertos demais neste programa" },
    { ENFILE, "Arquivos abertos demais no sistema" },
    { EIO, "Erro de leitura ou gravação no dispositivo" },
    { EBUSY, "O dispositivo ou o recurso está ocupado" },
    { ETXTBSY, "O arquivo está em uso" },
    { EAGAIN, "O recurso está indisponível no momento" },
    { EINTR, "A operação foi interrompida" },
    { ENOMEM, "Não há memória suficiente" },
    { ENOLCK, "Não há bloqueios de arquivo disponíveis" },
    { ENXIO, "O dispositivo ou o endereço não existe" },
    { ENODEV, "O dispositivo não existe" },
    { ETIMEDOUT, "O tempo de espera acabou" },
    { EINVAL, "Argumento inválido" },
    { EBADF, "Descritor de arquivo inválido" },
};

} // namespace

const char* ownErrorText(int error)
{
    for (const ErrorText& entry : errorTexts)
        if (entry.error == error)
            return entry.text;
    return nullptr;
}

std::string systemErrorText(int error)
{
    const char* own = ownErrorText(error);
    return own ? own : std::strerror(error);
}

} // namespace platform
