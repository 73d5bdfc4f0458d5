#include "files/file_errors.h"

#include <cerrno>
#include <cstring>

std::string file_error_text(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return "disco cheio";
    case EACCES:
    case EPERM:
        return "sem permissão";
    case EROFS:
        return "disco somente para leitura";
    case ENOENT:
        return "arquivo ou pasta não encontrado";
    case ENOTDIR:
        return "um caminho não é uma pasta";
    case EEXIST:
        return "já existe um arquivo com esse nome";
    case EIO:
        return "erro de leitura ou gravação no disco";
    case EFBIG:
        return "arquivo grande demais";
    case ENAMETOOLONG:
        return "nome longo demais";
    case EMFILE:
    case ENFILE:
        return "arquivos abertos demais";
    case ENOMEM:
        return "memória insuficiente";
    case 0:
        return "motivo desconhecido";
    default:
        return std::strerror(err);
    }
}
