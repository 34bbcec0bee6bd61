// The model file (".kvr"). Integers and doubles are little-endian whatever the host; texts
// are Windows-1252 bytes ending in one zero byte. Records that may grow end with a skip
// count: one byte K and K bytes an older reader passes over.
#include "model/ModeloArquivo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <iostream>
#include <new>
#include <random>
#include <stdexcept>

#include "model/Modelo.h"
#include "platform/core/Codificacao.h"

namespace {

// A running hash of a file's bytes, fed block by block as they are written: the same value
// however the bytes are cut into blocks. Eight bytes at a time; each step is a bijection of
// the running value, so that any one changed word changes the result.
class HashBytes {
public:
    void Somar(std::string_view bytes) {
        tamanho_ += bytes.size();
        size_t i = 0;
        while (pendentes_ > 0 && pendentes_ < 8 && i < bytes.size()) resto_[pendentes_++] = bytes[i++];
        if (pendentes_ == 8) {
            Palavra(resto_);
            pendentes_ = 0;
        }
        for (; i + 8 <= bytes.size(); i += 8) Palavra(bytes.data() + i);
        while (i < bytes.size()) resto_[pendentes_++] = bytes[i++];
    }
    uint64_t Tamanho() const { return tamanho_; }
    uint64_t Valor() const {
        uint64_t v = valor_;
        for (size_t k = 0; k < pendentes_; ++k) v = (v ^ static_cast<unsigned char>(resto_[k])) * 0x100000001b3ull;
        return v;
    }

private:
    void Palavra(const char* p) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        valor_ = std::rotl((valor_ ^ w) * 0x9e3779b97f4a7c15ull, 27);
    }
    uint64_t valor_ = 0xcbf29ce484222325ull;
    uint64_t tamanho_ = 0;
    char resto_[8] = {};
    size_t pendentes_ = 0;
};

constexpr std::string_view Cabecalho("HEADERKV-Norvex\0", 16);
constexpr size_t TamanhoBlocoContagens = 52;

// Smallest number of bytes each record can take in a file; counts read from a file are
// checked against them before anything is allocated.
constexpr uint64_t MinimoVariavel = 12;  // flags, two empty texts, decimals, skip count
constexpr uint64_t MinimoDadoSemValores = 4;  // flag, two empty texts, skip count
constexpr uint64_t MinimoEquacao = 9 * 8 + 6 * 4 + 8 + 1;
constexpr uint64_t MinimoEntradaEquacao = 1 + 4 + 5 * 8 + 1 + 1;
constexpr uint64_t MinimoSimulacaoSemValores = 4;  // three empty texts, skip count

// A file that cannot be read as a model, and why.
struct FalhaLeitura {
    MotivoFalha motivo = MotivoFalha::Danificado;
};
const FalhaLeitura Cortado{MotivoFalha::Cortado};
const FalhaLeitura Danificado{MotivoFalha::Danificado};

// Plain ASCII reads the same in UTF-8 and in Windows-1252: no conversion needed.
bool Ascii(std::string_view texto) {
    for (char c : texto)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ---------------------------------------------------------------------------------------
// Reading

class Leitor {
public:
    explicit Leitor(std::string_view dados) : dados_(dados) {}

    size_t Restante() const { return dados_.size() - pos_; }
    bool Fim() const { return pos_ == dados_.size(); }

    uint8_t Byte() {
        Exigir(1);
        return static_cast<uint8_t>(dados_[pos_++]);
    }
    uint32_t U32() {
        Exigir(4);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(dados_[pos_ + i]);
        pos_ += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    double Double() {
        Exigir(8);
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(dados_[pos_ + i]);
        pos_ += 8;
        return std::bit_cast<double>(v);
    }
    // A text up to its zero byte, as UTF-8. A text without its zero byte is damage.
    std::string Texto() {
        const size_t zero = dados_.find('\0', pos_);
        if (zero == std::string_view::npos) throw Cortado;
        const std::string_view bytes = dados_.substr(pos_, zero - pos_);
        std::string t = Ascii(bytes) ? std::string(bytes) : Windows1252ParaUtf8(bytes);
        pos_ = zero + 1;
        return t;
    }
    // A section tag, or an empty text at the very end of the file (no further section).
    std::string Etiqueta() { return Fim() ? std::string() : Texto(); }
    void Pular(size_t n) {
        Exigir(n);
        pos_ += n;
    }
    void PularContagem() { Pular(Byte()); }
    void Literal(std::string_view palavra) {
        Exigir(palavra.size());
        if (dados_.substr(pos_, palavra.size()) != palavra) throw Danificado;
        pos_ += palavra.size();
    }
    // Throws unless `n` records of at least `minimo` bytes each fit in the rest of the file.
    void Cabem(uint64_t n, uint64_t minimo) const {
        if (minimo == 0) minimo = 1;
        if (n > Restante() / minimo) throw Cortado;
    }

private:
    void Exigir(size_t n) const {
        if (Restante() < n) throw Cortado;
    }

    std::string_view dados_;
    size_t pos_ = 0;
};

std::string UmCaractere(uint8_t byte) {
    if (byte == 0) return {};
    const char c = static_cast<char>(byte);
    return Windows1252ParaUtf8(std::string_view(&c, 1));
}

struct Leitura {
    VersaoModelo versao;
    bool temRede = false;
    PesosRedeNeural rede;
    size_t simulacoesDescartadas = 0;
};

bool Antes(const VersaoModelo& v, int32_t maior, int32_t menor, int32_t revisao) {
    return v < VersaoModelo{maior, menor, revisao};
}

void LerResultados(Leitor& l, TModelo& m, const VersaoModelo& v, uint32_t habilitadasBloco) {
    const int32_t numEquacoes = l.I32();
    m.metodo = l.I32();
    m.equacaoAtual = l.I32();
    m.criterio = l.I32();
    l.PularContagem();
    // The records hold one entry per enabled variable; a file that disagrees with its own
    // variables, or whose current equation is not in its list, is not sound.
    if (static_cast<int64_t>(habilitadasBloco) != m.NumVariaveisHabilitadas()) throw FalhaLeitura{};
    // An equation has the dependent (the last variable) and at least one independent.
    if (habilitadasBloco < 2 || !m.variaveis.back().habilitada) throw FalhaLeitura{};
    if (numEquacoes < 1 || m.equacaoAtual < 1 || m.equacaoAtual > numEquacoes) throw FalhaLeitura{};
    const uint64_t k = habilitadasBloco;
    l.Cabem(static_cast<uint64_t>(numEquacoes), MinimoEquacao + k * MinimoEntradaEquacao);
    m.AlocarResultados(numEquacoes, static_cast<int>(k));

    for (auto& registro : m.equacoes) {
        ResultadoEquacao& e = *registro;
        e.valorCriterio = l.Double();
        e.r = l.Double();
        e.rOriginal = l.Double();
        e.r2 = l.Double();
        e.r2Ajustado = l.Double();
        e.r2Original = l.Double();
        e.f = l.Double();
        e.s = l.Double();
        e.sOriginal = l.Double();
        for (int& faixa : e.faixasResiduos) faixa = l.I32();
        e.numAcima2S = l.I32();
        e.numAcima2SOriginal = l.I32();
        e.numero = l.I32();
        e.nivelConfiancaF = l.Double();
        l.PularContagem();
        for (size_t p = 0; p < k; ++p) {
            e.ajusteFino[p] = l.Byte() == 1 ? 1 : 0;
            e.transformacoes[p] = l.I32();
            e.parametros[p] = l.Double();
            e.coeficientes[p] = l.Double();
            e.valoresT[p] = l.Double();
            e.r2AjustadoSem[p] = l.Double();
            e.durbinWatson[p] = l.Double();
            e.veredictosDurbinWatson[p] = l.Texto();
            l.PularContagem();
        }
    }
    m.calculado = true;
    m.durbinWatsonCalculado = true;
    m.estatisticasAtuais = true;
    m.AplicarResultadosEquacao();

    // Files before 1.4.0 have no flag byte and always carry the projected values.
    const bool projetar = Antes(v, 1, 4, 0) ? true : l.Byte() != 0;
    if (projetar) {
        if (l.Texto() != "PROJETAR") throw FalhaLeitura{};
        for (Variavel& var : m.variaveis)
            if (var.habilitada) var.valorProjetar = l.Double();
    }
    m.modoProjecao = projetar;
    if (v.maior == 1 && v.menor < 4) l.PularContagem();
}

void LerRede(Leitor& l, Leitura& r) {
    PesosRedeNeural& p = r.rede;
    p.entradas = l.I32();
    p.ocultos = l.I32();
    p.saidas = l.I32();
    if (p.entradas < 1 || p.ocultos < 1 || p.saidas < 1) throw FalhaLeitura{};
    const uint64_t n1 = static_cast<uint64_t>(p.ocultos) * (static_cast<uint64_t>(p.entradas) + 1);
    const uint64_t n2 = static_cast<uint64_t>(p.saidas) * (static_cast<uint64_t>(p.ocultos) + 1);
    l.Cabem(n1 + n2, 8);
    p.entradaOculta.resize(n1);
    for (double& w : p.entradaOculta) w = l.Double();
    p.ocultaSaida.resize(n2);
    for (double& w : p.ocultaSaida) w = l.Double();
    r.temRede = true;
}

void LerMatriz(Leitor& l, std::vector<std::vector<double>>& matriz) {
    matriz.clear();
    if (l.Byte() != 1) return;
    const uint32_t linhas = l.U32();
    const uint32_t colunas = l.U32();
    // Written square, n × n over the considered rows.
    if (linhas != colunas) throw FalhaLeitura{};
    l.Cabem(static_cast<uint64_t>(linhas) * colunas, 8);
    matriz.assign(linhas, std::vector<double>(colunas));
    for (auto& linha : matriz)
        for (double& x : linha) x = l.Double();
}

void LerEspacial(Leitor& l, TModelo& m) {
    LerMatriz(l, m.matrizDistancias);
    LerMatriz(l, m.matrizPesos);
    m.iMoran = l.Double();
    m.valoresEspaciais[0] = l.Double();
    m.valoresEspaciais[1] = l.Double();
    m.formatoCoordenada = l.I32();
    l.PularContagem();
}

// The appraisal data. Older writers may end the file right after the value; `inteiro`: the
// file's writer always wrote the count.
void LerAvaliacao(Leitor& l, TModelo& m, bool inteiro) {
    DadosAvaliacao& a = m.dadosAvaliacao;
    a.justificativaValorArbitrado = l.Texto();
    a.endereco = l.Texto();
    a.municipio = l.Texto();
    a.valorAvaliacao = l.Double();
    if (!inteiro && l.Fim()) return;
    const int32_t n = l.I32();
    if (n <= 0) return;
    l.Cabem(static_cast<uint64_t>(n), 1);
    a.justificativas.resize(static_cast<size_t>(n));
    for (std::string& j : a.justificativas) j = l.Texto();
}

// Returns how many simulations were dropped as damaged.
size_t LerSimulacoes(Leitor& l, TModelo& m, const VersaoModelo& v, uint32_t habilitadasBloco, bool inteiro) {
    if (!inteiro && l.Fim()) return 0;
    const uint32_t n = l.U32();
    m.proximaSimulacao = l.I32();
    // Files before 1.6.0 hold one value per enabled variable; each simulation is brought to
    // one value per variable, as every row of the model.
    const uint64_t valores = Antes(v, 1, 6, 0) ? habilitadasBloco : static_cast<uint64_t>(m.NumVariaveis());
    l.Cabem(n, MinimoSimulacaoSemValores + 8 * valores);
    // The values added by the padding are not in the file; they may not cost much more
    // memory than the file holds (a sound file pads only its disabled variables).
    const uint64_t acrescidos = static_cast<uint64_t>(m.NumVariaveis()) > valores ? m.NumVariaveis() - valores : 0;
    if (acrescidos > 0 && n > 16 * static_cast<uint64_t>(l.Restante()) / acrescidos) throw FalhaLeitura{};
    m.simulacoes.assign(n, Dado());
    std::vector<bool> danificada(n, false);
    std::vector<size_t> destinos;  // the index of each enabled variable
    for (int i = 0; i < m.NumVariaveis(); ++i)
        if (m.variaveis[i].habilitada) destinos.push_back(static_cast<size_t>(i));
    for (uint32_t s = 0; s < n; ++s) {
        Dado& d = m.simulacoes[s];
        d.endereco = l.Texto();
        d.observacao = l.Texto();
        d.identificador = l.Texto();
        d.valores.assign(valores, 0.0);
        for (double& x : d.valores) {
            x = l.Double();
            if (!ValorSimulacaoAceito(x)) danificada[s] = true;
        }
        d.valores.resize(static_cast<size_t>(m.NumVariaveis()), 0.0);
        // Values held by enabled position go back to their variables' places; a disabled
        // variable gets 0.
        if (valores == destinos.size() && valores < d.valores.size()) {
            for (size_t j = valores; j-- > 0;) {
                const double x = d.valores[j];
                d.valores[j] = 0.0;
                d.valores[destinos[j]] = x;
            }
        }
        l.PularContagem();
    }
    size_t descartadas = 0;
    for (uint32_t s = n; s-- > 0;)
        if (danificada[s]) {
            m.simulacoes.erase(m.simulacoes.begin() + s);
            ++descartadas;
        }
    return descartadas;
}

// The failure of a file whose next tag is `t` where another was due.
FalhaLeitura EtiquetaInesperada(const std::string& t) {
    if (t.empty()) return Cortado;
    for (const char* conhecida :
         {"RESULTADOS", "PROJETAR", "REDENEURAL", "REGRESSAOESPACIAL", "AVALIACAO_RELATORIO", "SIMULACOES"})
        if (t == conhecida) return Danificado;
    return FalhaLeitura{MotivoFalha::SecaoDesconhecida};
}

// Reads the whole file into the fresh model `m`. Throws FalhaLeitura.
void Interpretar(std::string_view bytes, TModelo& m, Leitura& r) {
    if (bytes.substr(0, Cabecalho.size()) != Cabecalho) throw FalhaLeitura{MotivoFalha::NaoEModelo};
    Leitor l(bytes.substr(Cabecalho.size()));
    if (l.Restante() < TamanhoBlocoContagens) throw Cortado;

    VersaoModelo& v = r.versao;
    v.maior = l.I32();
    v.menor = l.I32();
    v.revisao = l.I32();
    KVFormatters& fmt = m.formatadores;
    fmt.SetCasasDecimaisGeral(l.I32());
    fmt.SetCasasDecimaisCoeficientes(l.I32());
    fmt.SetCasasDecimaisDesvios(l.I32());
    fmt.SetCasasDecimaisFTDurbin(l.I32());
    fmt.SetCasasDecimaisSignificancias(l.I32());
    fmt.SetSeparadoresPersonalizados(l.Byte() != 0);
    fmt.SetSeparadorDecimal(UmCaractere(l.Byte()));
    fmt.SetSeparadorMilhar(UmCaractere(l.Byte()));
    l.Pular(1);
    const uint32_t numDados = l.U32();
    l.U32();  // considered rows: counted from the rows themselves
    const uint32_t numVariaveis = l.U32();
    const uint32_t habilitadas = l.U32();
    l.PularContagem();

    l.Literal("INFO");
    m.nomeModelo = l.Texto();
    m.autor = l.Texto();
    m.dataCriacao = l.Texto();
    m.reservado = l.Texto();
    m.informacao = l.Texto();
    m.protecao = l.Texto();
    m.senhaLeitura = l.Texto();
    m.senhaCompleta = l.Texto();
    if (!Antes(v, 1, 3, 0)) {
        if (v == VersaoModelo{1, 3, 0}) l.Pular(1);
        l.Pular(1);
        m.neuroniosOcultos = l.I32();
        m.taxaAprendizado = l.Double();
        m.momento = l.Double();
        m.razaoTempoTreino = l.Double();
        if (!Antes(v, 1, 3, 10)) m.estimativaProjecao = l.Byte();
    }
    l.PularContagem();

    l.Literal("VARIAVEIS");
    l.Cabem(numVariaveis, MinimoVariavel);
    m.variaveis.assign(numVariaveis, Variavel());
    for (Variavel& var : m.variaveis) {
        var.habilitada = l.Byte() == 1;
        var.nome = l.Texto();
        var.tipo = l.Byte();
        var.crescimento = l.Byte() == '-' ? "Negativo" : "Positivo";
        var.decimaisProprios = l.Byte() == 1;
        var.casasDecimais = l.I32();
        var.descricao = l.Texto();
        var.dependente = l.Byte() == 1 ? "S" : "N";
        if (var.tipo == 9 || var.tipo == 7) {
            l.Pular(1);  // its skip count covers the text; it wraps for long texts
            var.detalheTipo = l.Texto();
        }
        l.PularContagem();
    }
    l.PularContagem();

    l.Literal("DADOS");
    l.Cabem(numDados, MinimoDadoSemValores + 8 * static_cast<uint64_t>(numVariaveis));
    m.dados.assign(numDados, Dado());
    std::vector<double> somas(numVariaveis, 0.0);
    uint32_t considerados = 0;
    for (Dado& d : m.dados) {
        d.considerado = l.Byte() == 1;
        d.endereco = l.Texto();
        d.observacao = l.Texto();
        d.valores.resize(numVariaveis);
        for (double& x : d.valores) x = l.Double();
        if (d.considerado) {
            ++considerados;
            for (size_t j = 0; j < numVariaveis; ++j) somas[j] += d.valores[j];
        }
        uint8_t pular = l.Byte();
        if (!Antes(v, 1, 4, 0)) {
            d.posicao.SetLatitude(l.Double());
            d.posicao.SetLongitude(l.Double());
            pular = l.Byte();
        }
        l.Pular(pular);
    }
    for (size_t j = 0; j < numVariaveis; ++j)
        m.variaveis[j].media = considerados > 0 ? somas[j] / considerados : 0.0;
    l.PularContagem();

    // The optional sections, each at most once and in this order.
    std::string t = l.Etiqueta();
    if (t == "RESULTADOS") {
        LerResultados(l, m, v, habilitadas);
        t = l.Etiqueta();
    }
    if (t == "REDENEURAL") {
        LerRede(l, r);
        t = l.Etiqueta();
    }
    if (t == "REGRESSAOESPACIAL") {
        LerEspacial(l, m);
        t = l.Etiqueta();
    }
    m.regressaoEspacialAtiva = false;
    // The writers of 1.6 always write the appraisal data and the simulations, in whole: a
    // file of theirs that ends earlier was cut short, and would otherwise open as a smaller
    // model without a word. Older files end where their writers ended.
    const bool inteiro = v.maior == 1 && v.menor == 6;
    if (!Antes(v, 1, 4, 20) && t == "AVALIACAO_RELATORIO") {
        LerAvaliacao(l, m, inteiro);
        t = l.Etiqueta();
    } else if (inteiro) {
        throw EtiquetaInesperada(t);
    }
    if (!Antes(v, 1, 5, 8) && t == "SIMULACOES") {
        r.simulacoesDescartadas = LerSimulacoes(l, m, v, habilitadas, inteiro);
        return;  // what follows belongs to newer versions
    }
    // Older files may still carry the sections their version did not read yet.
    if (!inteiro && (t.empty() || t == "AVALIACAO_RELATORIO" || t == "SIMULACOES")) return;
    throw EtiquetaInesperada(t);
}

// Hands what was loaded into the model that asked for it.
void Transferir(TModelo& de, TModelo& para) {
    para.acesso = de.acesso;
    para.nomeModelo = std::move(de.nomeModelo);
    para.autor = std::move(de.autor);
    para.dataCriacao = std::move(de.dataCriacao);
    para.reservado = std::move(de.reservado);
    para.informacao = std::move(de.informacao);
    para.senhaLeitura = std::move(de.senhaLeitura);
    para.senhaCompleta = std::move(de.senhaCompleta);
    para.protecao = std::move(de.protecao);
    para.variaveis = std::move(de.variaveis);
    para.dados = std::move(de.dados);
    para.proximaSimulacao = de.proximaSimulacao;
    para.simulacoes = std::move(de.simulacoes);
    para.equacoes = std::move(de.equacoes);
    para.estimativaProjecao = de.estimativaProjecao;
    para.calculado = de.calculado;
    para.durbinWatsonCalculado = de.durbinWatsonCalculado;
    para.f = de.f;
    para.nivelConfiancaF = de.nivelConfiancaF;
    para.numAcima2S = de.numAcima2S;
    para.numAcima2SOriginal = de.numAcima2SOriginal;
    para.metodo = de.metodo;
    para.equacaoAtual = de.equacaoAtual;
    para.criterio = de.criterio;
    std::copy(std::begin(de.faixasResiduos), std::end(de.faixasResiduos), para.faixasResiduos);
    para.r2 = de.r2;
    para.r2Original = de.r2Original;
    para.r2Ajustado = de.r2Ajustado;
    para.r = de.r;
    para.rOriginal = de.rOriginal;
    para.matrizDistancias = std::move(de.matrizDistancias);
    para.matrizPesos = std::move(de.matrizPesos);
    para.regressaoEspacialAtiva = false;
    para.iMoran = de.iMoran;
    para.valoresEspaciais[0] = de.valoresEspaciais[0];
    para.valoresEspaciais[1] = de.valoresEspaciais[1];
    para.formatadores = de.formatadores;
    para.formatoCoordenada = de.formatoCoordenada;
    para.modoProjecao = de.modoProjecao;
    para.estatisticasAtuais = de.estatisticasAtuais;
    para.neuroniosOcultos = de.neuroniosOcultos;
    para.taxaAprendizado = de.taxaAprendizado;
    para.momento = de.momento;
    para.razaoTempoTreino = de.razaoTempoTreino;
    para.dadosAvaliacao = std::move(de.dadosAvaliacao);
}

MotivoFalha MotivoAbertura(int erro) {
    switch (erro) {
    case ENOENT:
    case ENOTDIR:
        return MotivoFalha::NaoExiste;
    case EACCES:
    case EPERM:
        return MotivoFalha::SemPermissao;
    case ENXIO:  // a socket or a device without a reader
        return MotivoFalha::NaoEArquivoComum;
    default:
        return MotivoFalha::ErroDeLeitura;
    }
}

// The whole of a regular file; otherwise why it cannot be read. Never waits on a pipe or a
// device.
MotivoFalha LerArquivo(const std::string& nome, std::string& conteudo) {
    const int fd = open(nome.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return MotivoAbertura(errno);
    struct stat st {};
    MotivoFalha motivo = MotivoFalha::Nenhum;
    if (fstat(fd, &st) != 0) motivo = MotivoFalha::ErroDeLeitura;
    else if (!S_ISREG(st.st_mode)) motivo = MotivoFalha::NaoEArquivoComum;
    else {
        try {
            conteudo.resize(static_cast<size_t>(st.st_size));
        } catch (const std::exception&) {  // bad_alloc, length_error
            motivo = MotivoFalha::GrandeDemais;
        }
        size_t lidos = 0;
        while (motivo == MotivoFalha::Nenhum && lidos < conteudo.size()) {
            const ssize_t n = read(fd, conteudo.data() + lidos, conteudo.size() - lidos);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) motivo = MotivoFalha::ErroDeLeitura;
            else lidos += static_cast<size_t>(n);
        }
    }
    close(fd);
    return motivo;
}

// ---------------------------------------------------------------------------------------
// Writing

// Gathers the bytes and, when it has a file, hands them on in blocks; remembers whether any
// write failed.
class Escritor {
public:
    explicit Escritor(int fd = -1) : fd_(fd) {}

    void Byte(uint8_t b) {
        buffer_.push_back(static_cast<char>(b));
        Encher();
    }
    void U32(uint32_t v) {
        char b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
        buffer_.append(b, 4);
        Encher();
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Double(double x) {
        char b[8];
        PorDouble(x, b);
        buffer_.append(b, 8);
        Encher();
    }
    // The first n values, zeros for those the vector lacks.
    void Doubles(const std::vector<double>& v, size_t n) {
        const size_t inicio = buffer_.size();
        buffer_.resize(inicio + 8 * n, '\0');
        char* p = buffer_.data() + inicio;
        const size_t presentes = std::min(n, v.size());
        if constexpr (std::endian::native == std::endian::little) {
            if (presentes > 0) std::memcpy(p, v.data(), 8 * presentes);
        } else {
            for (size_t i = 0; i < presentes; ++i) PorDouble(v[i], p + 8 * i);
        }
        Encher();
    }
    void Literal(std::string_view palavra) {
        buffer_.append(palavra);
        Encher();
    }
    void Texto(const std::string& utf8) {
        std::string bytes = Ascii(utf8) ? utf8 : Utf8ParaWindows1252(utf8);
        std::erase(bytes, '\0');
        buffer_.append(bytes);
        buffer_.push_back('\0');
        Encher();
    }
    // Writes what is gathered to the file; false once any write has failed.
    bool Descarregar() {
        if (fd_ < 0) return !falhou_;
        hash_.Somar(buffer_);
        size_t escritos = 0;
        while (!falhou_ && escritos < buffer_.size()) {
            const ssize_t n = write(fd_, buffer_.data() + escritos, buffer_.size() - escritos);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) falhou_ = true;
            else escritos += static_cast<size_t>(n);
        }
        buffer_.clear();
        return !falhou_;
    }
    std::string& Bytes() { return buffer_; }
    // The hash of what was handed to the file.
    const HashBytes& Hash() const { return hash_; }

private:
    static void PorDouble(double x, char* b) {
        const auto v = std::bit_cast<uint64_t>(x);
        for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(v >> (8 * i));
    }
    // With a file, hands a full block on.
    void Encher() {
        if (fd_ >= 0 && buffer_.size() >= Bloco) Descarregar();
    }

    static constexpr size_t Bloco = 1 << 20;
    int fd_;
    bool falhou_ = false;
    std::string buffer_;
    HashBytes hash_;
};

template <typename T>
T Em(const std::vector<T>& v, size_t i) {
    return i < v.size() ? v[i] : T();
}

uint8_t PrimeiroByte(const std::string& separador) {
    const std::string s = Utf8ParaWindows1252(separador);
    return s.empty() ? 0 : static_cast<uint8_t>(s[0]);
}

void EscreverResultados(Escritor& e, const TModelo& m, size_t k) {
    e.Literal("RESULTADOS");
    e.Byte(0);
    e.I32(m.NumEquacoes());
    e.I32(m.metodo);
    e.I32(m.equacaoAtual);
    e.I32(m.criterio);
    e.Byte(0);
    for (const auto& registro : m.equacoes) {
        const ResultadoEquacao& r = *registro;
        for (double x : {r.valorCriterio, r.r, r.rOriginal, r.r2, r.r2Ajustado, r.r2Original, r.f, r.s,
                         r.sOriginal})
            e.Double(x);
        for (int faixa : r.faixasResiduos) e.I32(faixa);
        e.I32(r.numAcima2S);
        e.I32(r.numAcima2SOriginal);
        e.I32(r.numero);
        e.Double(r.nivelConfiancaF);
        e.Byte(0);
        for (size_t p = 0; p < k; ++p) {
            e.Byte(Em(r.ajusteFino, p) != 0 ? 1 : 0);
            e.I32(Em(r.transformacoes, p));
            e.Double(Em(r.parametros, p));
            e.Double(Em(r.coeficientes, p));
            e.Double(Em(r.valoresT, p));
            e.Double(Em(r.r2AjustadoSem, p));
            e.Double(Em(r.durbinWatson, p));
            e.Texto(Em(r.veredictosDurbinWatson, p));
            e.Byte(0);
        }
    }
    e.Byte(m.modoProjecao ? 1 : 0);
    if (m.modoProjecao) {
        e.Literal("PROJETAR");
        e.Byte(0);
        for (const Variavel& v : m.variaveis)
            if (v.habilitada) e.Double(v.valorProjetar);
    }
}

void EscreverMatriz(Escritor& e, const std::vector<std::vector<double>>& matriz) {
    e.Byte(matriz.empty() ? 0 : 1);
    if (matriz.empty()) return;
    const size_t n = matriz.size();
    e.I32(static_cast<int32_t>(n));
    e.I32(static_cast<int32_t>(n));
    for (const auto& linha : matriz)
        for (size_t j = 0; j < n; ++j) e.Double(Em(linha, j));
}

void Serializar(TModelo& m, Escritor& e) {
    // The counts are taken once; every loop below uses them.
    const size_t numDados = m.dados.size();
    const size_t numVariaveis = m.variaveis.size();
    const int habilitadas = m.NumVariaveisHabilitadas();
    const KVFormatters& fmt = m.formatadores;

    e.Literal(Cabecalho);
    e.I32(VersaoGravacaoModelo.maior);
    e.I32(VersaoGravacaoModelo.menor);
    e.I32(VersaoGravacaoModelo.revisao);
    e.I32(fmt.CasasDecimaisGeral());
    e.I32(fmt.CasasDecimaisCoeficientes());
    e.I32(fmt.CasasDecimaisDesvios());
    e.I32(fmt.CasasDecimaisFTDurbin());
    e.I32(fmt.CasasDecimaisSignificancias());
    e.Byte(fmt.SeparadoresPersonalizados() ? 1 : 0);
    e.Byte(PrimeiroByte(fmt.SeparadorDecimal()));
    e.Byte(PrimeiroByte(fmt.SeparadorMilhar()));
    e.Byte(0);
    e.I32(static_cast<int32_t>(numDados));
    e.I32(m.NumDadosHabilitados());
    e.I32(static_cast<int32_t>(numVariaveis));
    e.I32(habilitadas);
    e.Byte(0);

    e.Literal("INFO");
    for (const std::string* t : {&m.nomeModelo, &m.autor, &m.dataCriacao, &m.reservado, &m.informacao,
                                 &m.protecao, &m.senhaLeitura, &m.senhaCompleta})
        e.Texto(*t);
    e.Byte(30);
    e.I32(m.neuroniosOcultos);
    e.Double(m.taxaAprendizado);
    e.Double(m.momento);
    e.Double(m.razaoTempoTreino);
    e.Byte(static_cast<uint8_t>(m.estimativaProjecao));
    e.Byte(0);

    e.Literal("VARIAVEIS");
    for (const Variavel& v : m.variaveis) {
        e.Byte(v.habilitada ? 1 : 0);
        e.Texto(v.nome);
        e.Byte(static_cast<uint8_t>(v.tipo));
        e.Byte(v.crescimento == "Negativo" ? '-' : '+');
        e.Byte(v.decimaisProprios ? 1 : 0);
        e.I32(v.casasDecimais);
        e.Texto(v.descricao);
        e.Byte(v.dependente == "S" ? 1 : 0);
        if (v.tipo == 9 || v.tipo == 7) {
            std::string detalhe = Utf8ParaWindows1252(v.detalheTipo);
            std::erase(detalhe, '\0');
            e.Byte(static_cast<uint8_t>(detalhe.size() + 2));  // wraps for long texts
            e.Texto(v.detalheTipo);
        }
        e.Byte(0);
    }
    e.Byte(0);

    e.Literal("DADOS");
    for (const Dado& d : m.dados) {
        e.Byte(d.considerado ? 1 : 0);
        e.Texto(d.endereco);
        e.Texto(d.observacao);
        e.Doubles(d.valores, numVariaveis);
        e.Byte(17);
        e.Double(d.posicao.GetLatitude());
        e.Double(d.posicao.GetLongitude());
        e.Byte(0);
    }
    e.Byte(0);

    if (m.calculado && m.EquacaoCorrente() != nullptr) EscreverResultados(e, m, static_cast<size_t>(habilitadas));

    const ServicosArquivoModelo& servicos = ServicosArquivo();
    PesosRedeNeural rede;
    if (m.razaoTempoTreino != 0.0 && servicos.lerRede && servicos.lerRede(m, rede) && rede.Consistente()) {
        e.Literal("REDENEURAL");
        e.Byte(0);
        e.I32(rede.entradas);
        e.I32(rede.ocultos);
        e.I32(rede.saidas);
        for (double w : rede.entradaOculta) e.Double(w);
        for (double w : rede.ocultaSaida) e.Double(w);
    }

    if (m.regressaoEspacialAtiva) {
        e.Literal("REGRESSAOESPACIAL");
        e.Byte(0);
        EscreverMatriz(e, m.matrizDistancias);
        EscreverMatriz(e, m.matrizPesos);
        e.Double(m.iMoran);
        e.Double(m.valoresEspaciais[0]);
        e.Double(m.valoresEspaciais[1]);
        e.I32(m.formatoCoordenada);
        e.Byte(0);
    }

    const DadosAvaliacao& a = m.dadosAvaliacao;
    e.Literal("AVALIACAO_RELATORIO");
    e.Byte(0);
    e.Texto(a.justificativaValorArbitrado);
    e.Texto(a.endereco);
    e.Texto(a.municipio);
    e.Double(a.valorAvaliacao);
    e.I32(static_cast<int32_t>(a.justificativas.size()));
    for (const std::string& j : a.justificativas) e.Texto(j);

    e.Literal("SIMULACOES");
    e.Byte(0);
    e.I32(m.NumSimulacoes());
    e.I32(m.proximaSimulacao);
    for (const Dado& s : m.simulacoes) {
        e.Texto(s.endereco);
        e.Texto(s.observacao);
        e.Texto(s.identificador);
        e.Doubles(s.valores, numVariaveis);
        e.Byte(0);
    }
}

// Writes the model's file into `fd`, and the size and hash of what it wrote into `hash`.
// Exceptions of the model's services pass on.
bool EscreverModelo(TModelo& m, int fd, HashBytes& hash) {
    Escritor e(fd);
    Serializar(m, e);
    const bool escrito = e.Descarregar();
    hash = e.Hash();
    return escrito;
}

}  // namespace

std::string RaizTemporariosModelo(const std::string& nomeAlvo) { return RaizTemporarios(nomeAlvo); }

// ---------------------------------------------------------------------------------------

bool PesosRedeNeural::Consistente() const {
    if (entradas < 1 || ocultos < 1 || saidas < 1) return false;
    return entradaOculta.size() == static_cast<size_t>(ocultos) * (static_cast<size_t>(entradas) + 1) &&
           ocultaSaida.size() == static_cast<size_t>(saidas) * (static_cast<size_t>(ocultos) + 1);
}

ServicosArquivoModelo& ServicosArquivo() {
    static ServicosArquivoModelo servicos = [] {
        ServicosArquivoModelo s;
        // The model's own network, copied out and installed under its mutex.
        s.lerRede = [](TModelo& m, PesosRedeNeural& p) {
            return m.CopiarPesosRede(p.entradas, p.ocultos, p.saidas, p.entradaOculta, p.ocultaSaida);
        };
        s.instalarRede = [](TModelo& m, const PesosRedeNeural& p) {
            m.InstalarPesosRede(p.entradas, p.ocultos, p.saidas, p.entradaOculta, p.ocultaSaida);
        };
        s.descartarRede = [](TModelo& m) { m.ReiniciarRede(); };
        return s;
    }();
    return servicos;
}

void AvisarArquivo(const std::string& mensagem) {
    if (ServicosArquivo().avisar) ServicosArquivo().avisar(mensagem);
    else std::cerr << mensagem << '\n';
}

ResultadoLeitura LerModeloDeBytes(std::string_view bytes, TModelo& destino, MotivoFalha* motivo) {
    if (motivo) *motivo = MotivoFalha::Nenhum;
    TModelo novo{TModelo::SemTreinamento{}};  // a staging model: no training thread of its own
    Leitura r;
    try {
        Interpretar(bytes, novo, r);
    } catch (const FalhaLeitura& falha) {
        if (motivo) *motivo = falha.motivo;
        return falha.motivo == MotivoFalha::NaoEModelo ? ResultadoLeitura::NaoEModelo : ResultadoLeitura::Corrompido;
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(MsgMemoriaInsuficiente);
    }

    // Access: a model is protected only when its mark says so and it has a full-access
    // password; nobody gets in with an empty one.
    const ServicosArquivoModelo& servicos = ServicosArquivo();
    novo.acesso = AcessoCompleto;
    if (novo.protecao == "P" && !novo.senhaCompleta.empty()) {
        const std::string resposta =
            servicos.pedirSenha ? servicos.pedirSenha(novo.senhaLeitura, novo.senhaCompleta) : std::string();
        if (resposta != AcessoCompleto && resposta != AcessoLeitura) return ResultadoLeitura::SenhaCancelada;
        novo.acesso = resposta;
    }

    // The statistics of files before 1.3.2 are refitted. A refit that cannot be done (the
    // data no longer allow it) must not keep the user from their model: its results are
    // discarded instead, and the model is marked as changed.
    bool resultadosDescartados = false;
    if (novo.calculado && Antes(r.versao, 1, 3, 2) && servicos.recalcularResultados) {
        try {
            servicos.recalcularResultados(novo);
        } catch (const std::exception& e) {
            novo.LimparResultados();
            resultadosDescartados = true;
            AvisarArquivo(std::string(MsgResultadosDescartados) + e.what());
        }
    }

    Transferir(novo, destino);
    if (resultadosDescartados) destino.modificado = true;
    // The model's network is the file's or none: a network the model held before must not
    // be saved later into this file. A stored network that cannot be installed is simply
    // retrained: the model itself is loaded.
    bool redeInstalada = false;
    if (r.temRede && servicos.instalarRede) {
        try {
            servicos.instalarRede(destino, r.rede);
            redeInstalada = true;
        } catch (const std::exception&) {
        }
    }
    if (!redeInstalada && servicos.descartarRede) servicos.descartarRede(destino);

    if (r.simulacoesDescartadas > 0) {
        destino.modificado = true;
        AvisarArquivo(r.simulacoesDescartadas == 1
                          ? std::string(MsgSimulacaoDescartada)
                          : std::to_string(r.simulacoesDescartadas) + MsgSimulacoesDescartadas);
    }
    return ResultadoLeitura::Lido;
}

std::string TextoMotivo(MotivoFalha motivo) {
    switch (motivo) {
    case MotivoFalha::Nenhum: return {};
    case MotivoFalha::NaoExiste: return "O arquivo não existe.";
    case MotivoFalha::SemPermissao: return "Sem permissão para ler o arquivo.";
    case MotivoFalha::NaoEArquivoComum: return "O nome não é de um arquivo comum.";
    case MotivoFalha::ErroDeLeitura: return "Erro de leitura no disco.";
    case MotivoFalha::GrandeDemais: return "O arquivo é grande demais para a memória disponível.";
    case MotivoFalha::NaoEModelo: return "O arquivo não é um modelo do KV-Norvex.";
    case MotivoFalha::Cortado: return "O arquivo está incompleto: termina antes do fim do modelo.";
    case MotivoFalha::SecaoDesconhecida: return "O arquivo contém uma seção desconhecida.";
    case MotivoFalha::Danificado: return "O arquivo está danificado.";
    }
    return {};
}

std::string GravarModeloEmBytes(TModelo& modelo) {
    Escritor e;
    Serializar(modelo, e);
    return std::move(e.Bytes());
}

bool LerTexto(std::istream& entrada, std::string& texto) {
    texto.clear();
    std::string bytes;
    bool achou = false;
    char c;
    while (entrada.get(c)) {
        if (c == '\0') {
            achou = true;
            break;
        }
        bytes.push_back(c);
    }
    texto = Windows1252ParaUtf8(bytes);
    return achou;
}

void GravarTexto(std::ostream& saida, const std::string& texto) {
    std::string bytes = Utf8ParaWindows1252(texto);
    std::erase(bytes, '\0');
    bytes.push_back('\0');
    saida.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {
// Whether the text reads back as it is after a save and a load.
bool MantidoNoArquivo(const std::string& texto) {
    if (Ascii(texto)) return texto.find('\0') == std::string::npos;
    std::string bytes = Utf8ParaWindows1252(texto);
    std::erase(bytes, '\0');
    return Windows1252ParaUtf8(bytes) == texto;
}

// A text as the question quotes it, on one line; a long one is cut.
std::string Citado(std::string texto) {
    constexpr size_t Maximo = 60;
    for (char& c : texto)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (texto.size() <= Maximo) return "\"" + texto + "\"";
    size_t corte = Maximo;
    while (corte > 0 && (static_cast<unsigned char>(texto[corte]) & 0xC0) == 0x80) --corte;  // whole characters
    return "\"" + texto.substr(0, corte) + "...\"";
}
}  // namespace

std::vector<std::string> TextosForaDaPagina(const TModelo& m) {
    std::vector<std::string> textos;
    auto conferir = [&textos](const std::string& onde, const std::string& texto) {
        if (!MantidoNoArquivo(texto)) textos.push_back(onde + ": " + Citado(texto));
    };
    conferir("nome do modelo", m.nomeModelo);
    conferir("autor", m.autor);
    conferir("data de criação", m.dataCriacao);
    conferir("informações do modelo", m.informacao);
    conferir("reservado", m.reservado);
    for (size_t i = 0; i < m.variaveis.size(); ++i) {
        const Variavel& v = m.variaveis[i];
        const std::string qual = "variável " + std::to_string(i + 1) +
                                 (MantidoNoArquivo(v.nome) ? " (\"" + v.nome + "\")" : std::string());
        conferir(qual + ", nome", v.nome);
        conferir(qual + ", descrição", v.descricao);
        if (v.tipo == 9 || v.tipo == 7) conferir(qual + ", descrição do tipo", v.detalheTipo);
    }
    for (size_t i = 0; i < m.dados.size(); ++i) {
        const std::string qual = "dado " + std::to_string(i + 1);
        conferir(qual + ", endereço", m.dados[i].endereco);
        conferir(qual + ", observação", m.dados[i].observacao);
    }
    const DadosAvaliacao& a = m.dadosAvaliacao;
    conferir("avaliação, justificativa do valor arbitrado", a.justificativaValorArbitrado);
    conferir("avaliação, endereço", a.endereco);
    conferir("avaliação, município", a.municipio);
    for (size_t i = 0; i < a.justificativas.size(); ++i)
        conferir("avaliação, justificativa " + std::to_string(i + 1), a.justificativas[i]);
    for (size_t i = 0; i < m.simulacoes.size(); ++i) {
        const std::string qual = "simulação " + std::to_string(i + 1);
        conferir(qual + ", endereço", m.simulacoes[i].endereco);
        conferir(qual + ", observação", m.simulacoes[i].observacao);
        conferir(qual + ", identificador", m.simulacoes[i].identificador);
    }
    return textos;
}

std::string PerguntaTextosForaDaPagina(const std::vector<std::string>& textos, size_t mostrar) {
    std::string pergunta = textos.size() == 1
                               ? "Um texto do modelo tem caracteres que o arquivo não comporta; ao salvar, eles serão "
                                 "gravados como \"?\":\n\n"
                               : std::to_string(textos.size()) +
                                     " textos do modelo têm caracteres que o arquivo não comporta; ao salvar, eles "
                                     "serão gravados como \"?\":\n\n";
    for (size_t i = 0; i < textos.size() && i < mostrar; ++i) pergunta += "- " + textos[i] + "\n";
    if (textos.size() > mostrar) pergunta += "- e mais " + std::to_string(textos.size() - mostrar) + "\n";
    return pergunta + "\nDeseja salvar assim mesmo?";
}

// ---------------------------------------------------------------------------------------

bool TModelo::Abrir(const std::string& nome) { return Carregar(nome); }

bool TModelo::Carregar(const std::string& nome) {
    std::string bytes;
    MotivoFalha motivo = LerArquivo(nome, bytes);
    if (motivo == MotivoFalha::Nenhum) {
        switch (LerModeloDeBytes(bytes, *this, &motivo)) {
        case ResultadoLeitura::Lido: {
            nomeArquivo = nome;
            HashBytes hash;
            hash.Somar(bytes);
            marcaArquivo = {nome, hash.Tamanho(), hash.Valor()};
            return true;
        }
        case ResultadoLeitura::SenhaCancelada:
            return false;
        case ResultadoLeitura::NaoEModelo:
        case ResultadoLeitura::Corrompido:
            break;
        }
    }
    AvisarArquivo(MsgImpossivelAbrir + nome + "\n" + TextoMotivo(motivo));
    return false;
}

bool TModelo::Salvar(const std::string& nome) {
    if (acesso != AcessoCompleto) {
        AvisarArquivo(MsgSemPermissao);
        return false;
    }
    if (!Gravar(nome)) return false;
    nomeArquivo = nome;
    return true;
}

bool TModelo::Gravar(const std::string& nome) {
    const ServicosArquivoModelo& servicos = ServicosArquivo();
    // Texts the file's code page cannot hold are shown before anything is written; the user
    // may go back and change them.
    if (servicos.confirmarTextosForaDaPagina) {
        const std::vector<std::string> textos = TextosForaDaPagina(*this);
        if (!textos.empty() && !servicos.confirmarTextosForaDaPagina(textos)) return false;
    }
    if (calculado && EquacaoCorrente() != nullptr && !estatisticasAtuais && servicos.atualizarEstatisticas) {
        // A refit that cannot be done (the selection no longer fits) must not keep the user
        // from saving: the equations are then written with the statistics they have, and stay
        // marked as not current.
        try {
            servicos.atualizarEstatisticas(*this);
            estatisticasAtuais = true;
        } catch (const std::exception&) {
        }
    }
    HashBytes hash;
    switch (GravarAtomicamente(nome, [this, &hash](int fd) { return EscreverModelo(*this, fd, hash); })) {
    case ResultadoGravacao::Gravado:
        marcaArquivo = {nome, hash.Tamanho(), hash.Valor()};
        return true;
    case ResultadoGravacao::NaoCriado:
        AvisarArquivo(MsgImpossivelSalvar + nome);
        return false;
    case ResultadoGravacao::CicloDeLinks:
        AvisarArquivo(MsgImpossivelSalvar + nome + "\n" + MsgCicloLinks);
        return false;
    case ResultadoGravacao::Falhou:
        break;
    }
    AvisarArquivo(MsgProblemasSalvar);
    return false;
}

bool TModelo::ArquivoAlteradoPorOutro(const std::string& nome) const {
    if (marcaArquivo.nome.empty()) return false;
    std::error_code erro;
    if (nome != marcaArquivo.nome && !std::filesystem::equivalent(nome, marcaArquivo.nome, erro)) return false;
    std::string bytes;
    if (LerArquivo(nome, bytes) != MotivoFalha::Nenhum) return false;
    HashBytes hash;
    hash.Somar(bytes);
    return hash.Tamanho() != marcaArquivo.tamanho || hash.Valor() != marcaArquivo.hash;
}

void TModelo::AlocarResultados(int numEquacoes, int posicoes) {
    try {
        std::vector<std::unique_ptr<ResultadoEquacao>> novas;
        novas.reserve(numEquacoes > 0 ? static_cast<size_t>(numEquacoes) : 0u);
        for (int i = 0; i < numEquacoes; ++i) novas.push_back(std::make_unique<ResultadoEquacao>(posicoes));
        equacoes = std::move(novas);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(MsgMemoriaInsuficiente);
    }
}
