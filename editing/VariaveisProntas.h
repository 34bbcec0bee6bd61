#pragma once
// The user's library of ready-made variables, kept in "Variaveis.kvv" in the user's data
// folder: named variable definitions with a kind, a description, the kind of property they
// apply to, a growth sense and, optionally, their own decimals.
#include <memory>
#include <string>
#include <vector>

class TVariavelPronta {
public:
    TVariavelPronta() = default;
    virtual ~TVariavelPronta() = default;

    std::string Nome;
    std::string Aplicado;
    std::string Descricao;
    std::string Tipo;            // group name (kind 7) or own kind text (kind 9)
    int IdTipo = 9;
    std::string Crescimento;
    bool PersonalizarAparencia = false;
    int CasasDecimais = 0;
};

class TVariaveisProntas {
public:
    // The file in the user's data folder; read at once (a missing file is an empty library).
    explicit TVariaveisProntas(const std::string& nomeArquivo);
    // A file given by its full path (tests, other folders).
    struct Caminho {
        std::string caminho;
    };
    explicit TVariaveisProntas(Caminho caminho);
    virtual ~TVariaveisProntas() = default;

    void Carregar();
    // Writes every entry through a temporary file renamed over the old one, creating the
    // folder when needed. False, with the reason in Erro(), when it could not be written or
    // the name is not that of a regular file;
    // the old file is then intact. A file that existed but could not be read is kept
    // beside it as "<name>.bak" before it is replaced.
    bool Salvar();

    int Quantidade() const { return static_cast<int>(itens.size()); }
    int ContarDoTipo(int tipo) const;
    // List index of the rank-th entry of the kind; -1 when there is none.
    int IndiceDoTipo(int tipo, int ordem) const;
    TVariavelPronta* ItemDoTipo(int tipo, int ordem);
    void SubstituirDoTipo(int tipo, int ordem, const TVariavelPronta* origem);
    void ExcluirDoTipo(int tipo, int ordem);
    void Adicionar(TVariavelPronta* item);  // takes ownership
    TVariavelPronta* Item(int indice);
    void Substituir(int indice, const TVariavelPronta* origem);
    void Excluir(int indice);

    const std::string& CaminhoArquivo() const { return caminho; }
    // The file exists but could not be read as a library: it was loaded empty.
    bool ArquivoIlegivel() const { return ilegivel; }
    // The name is that of a folder, a pipe or a device: nothing was read and nothing is
    // written there.
    bool NaoEArquivoComum() const { return naoComum; }
    const std::string& Erro() const { return erro; }

private:
    std::vector<std::unique_ptr<TVariavelPronta>> itens;
    std::string caminho;
    bool ilegivel = false;
    bool naoComum = false;
    std::string erro;
};
