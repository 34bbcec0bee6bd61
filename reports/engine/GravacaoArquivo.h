#pragma once
// Report and export files are written as the model file is (model/GravacaoAtomica.h): the
// whole file or nothing, a symbolic link kept and the file it leads to replaced, a loop of
// links refused, and what a write that died midway left beside the target removed by the
// next write of that target.
#include <functional>
#include <string>
#include <string_view>

// False when anything failed; the target is then as it was and nothing is left beside it.
// `motivo`, when given, receives the second line of the user's message ("" when there is
// nothing more to say than that the file could not be written).
bool GravarArquivoSeguro(const std::string& caminho, std::string_view conteudo, std::string* motivo = nullptr);
// The same for contents written piece by piece: `escrever` writes every byte into the file
// descriptor it is given (EscreverTudo) and returns false when it could not.
bool GravarArquivoSeguro(const std::string& caminho, const std::function<bool(int fd)>& escrever,
                         std::string* motivo = nullptr);

// "Não foi possível gravar o relatório em "<caminho>"." and, on its own line, the reason
// when there is one.
std::string MensagemFalhaGravacao(const std::string& oQue, const std::string& caminho, const std::string& motivo);
