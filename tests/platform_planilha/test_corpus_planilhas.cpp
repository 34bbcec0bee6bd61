// Workbooks written by the writers people use, read back cell by cell: numbers to the last bit
// of what the file holds, texts exactly, dates as dates, blanks as empty cells, formulas by
// their stored values. Each file is read here and through the reader process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CorpusPlanilhas.h"
#include "platform/planilha/LeitorPlanilha.h"

namespace {

// Valor: the value stored with it; SemValor: saved without one; TextoVazio: stored as an empty
// text (how xlwt leaves every formula); Ausente: no formula column.
enum class Formula { Valor, SemValor, TextoVazio, Ausente };

struct Arquivo {
    const char* nome;
    Formula formula;
};

// The table of corpus.py. Serial days of the dates: 41640 is 01/01/2014, 42185 is 30/06/2015,
// 43890 is 29/02/2020, 36525 is 31/12/1999 (days from 30/12/1899).
const double Areas[] = {120.5, 85.25, 0.1, 1234567.875};
const double Precos[] = {350000, 289999.99, 1e-07, -12.5};
const char* const Enderecos[] = {"Rua das Acácias, 12", "Av. São João, 1000 – apto 3", "Praça da Sé",
                                 "Rua Ângelo \"Zé\" & <Cia>"};
const int Vagas[] = {2, -1, 0, 3};
const double Datas[] = {41640, 42185, 43890, 36525};
const char* const Cabecalho[] = {"ÁREA", "PREÇO", "ENDEREÇO", "VAGAS", "DATA", "DOBRO"};

void Conferir(const LeitorPlanilha& l, Formula formula) {
    ASSERT_EQ(l.Planilhas(), (std::vector<std::string>{"Capa", "Amostra"}));
    EXPECT_EQ(l.Celula(0, 0, 0).texto, "capa");
    const IntervaloPlanilha i = l.Intervalo(1);
    ASSERT_FALSE(i.vazio);
    EXPECT_EQ(EnderecoCelula(i.primeiraLinha, i.primeiraColuna), "B1");
    EXPECT_EQ(EnderecoCelula(i.ultimaLinha, i.ultimaColuna), formula == Formula::Ausente ? "F7" : "G7");
    EXPECT_EQ(l.Celula(1, 0, 1).texto, "Amostra de vendas");
    EXPECT_EQ(l.Celula(1, 1, 1).tipo, TipoCelula::Vazia);
    const int colunas = formula == Formula::Ausente ? 5 : 6;
    for (int j = 0; j < colunas; ++j) {
        const CelulaPlanilha c = l.Celula(1, 2, 1 + j);
        EXPECT_EQ(c.tipo, TipoCelula::Texto) << Cabecalho[j];
        EXPECT_EQ(c.texto, Cabecalho[j]);
    }
    for (int k = 0; k < 4; ++k) {
        const int r = 3 + k;
        SCOPED_TRACE("linha " + std::to_string(r + 1));
        const CelulaPlanilha area = l.Celula(1, r, 1), preco = l.Celula(1, r, 2), endereco = l.Celula(1, r, 3);
        const CelulaPlanilha vagas = l.Celula(1, r, 4), data = l.Celula(1, r, 5), dobro = l.Celula(1, r, 6);
        EXPECT_EQ(area.tipo, TipoCelula::Numero);
        EXPECT_EQ(area.numero, Areas[k]);
        EXPECT_FALSE(area.data);
        EXPECT_EQ(preco.numero, Precos[k]);
        EXPECT_EQ(endereco.tipo, TipoCelula::Texto);
        EXPECT_EQ(endereco.texto, Enderecos[k]);
        if (Vagas[k] < 0) {
            EXPECT_EQ(vagas.tipo, TipoCelula::Vazia) << vagas.texto;
        } else {
            EXPECT_EQ(vagas.tipo, TipoCelula::Numero);
            EXPECT_EQ(vagas.numero, Vagas[k]);
        }
        EXPECT_EQ(data.tipo, TipoCelula::Numero);
        EXPECT_TRUE(data.data);
        EXPECT_EQ(data.numero, Datas[k]);
        switch (formula) {
        case Formula::Valor:
            EXPECT_EQ(dobro.tipo, TipoCelula::Numero);
            EXPECT_EQ(dobro.numero, Areas[k] * 2);
            break;
        case Formula::SemValor:  // saved without its value: told as such, never a silent blank
            EXPECT_EQ(dobro.tipo, TipoCelula::Formula);
            EXPECT_EQ(dobro.texto, "=B" + std::to_string(r + 1) + "*2");
            break;
        case Formula::TextoVazio:
        case Formula::Ausente:
            EXPECT_EQ(dobro.tipo, TipoCelula::Vazia);
            break;
        }
    }
    EXPECT_EQ(TextoCelula(l.Celula(1, 3, 5), ","), "01/01/2014");
}

void ConferirEscritor(const std::string& escritor, const std::vector<Arquivo>& arquivos) {
    const CorpusPlanilhas& c = Corpus(KV_CORPUS_DIR);
    if (const auto a = c.ausentes.find(escritor); a != c.ausentes.end()) GTEST_SKIP() << escritor << ": " << a->second;
    for (const Arquivo& a : arquivos) {
        const std::string caminho = c.pasta + "/" + a.nome;
        SCOPED_TRACE(a.nome);
        ASSERT_TRUE(std::filesystem::exists(caminho));
        try {
            Conferir(*LeitorPlanilha::Abrir(caminho), a.formula);
            LimitesLeitura limites;
            limites.segundos = 30;
            Conferir(*AbrirIsolado(caminho, limites), a.formula);
        } catch (const ErroPlanilha& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

}  // namespace

TEST(CorpusPlanilhas, Libxlsxwriter) {
    ConferirEscritor("libxlsxwriter", {{"libxlsxwriter.xlsx", Formula::Valor}, {"libxlsxwriter-em-linha.xlsx", Formula::Valor}});
}
// Absolute part names in the relationships, inline strings, formulas without values.
TEST(CorpusPlanilhas, Openpyxl) {
    ConferirEscritor("openpyxl", {{"openpyxl.xlsx", Formula::SemValor}, {"openpyxl-somente-escrita.xlsx", Formula::SemValor}});
}
// Missing values as inline strings with no text.
TEST(CorpusPlanilhas, Pandas) {
    ConferirEscritor("pandas", {{"pandas.xlsx", Formula::Ausente}, {"pandas.ods", Formula::Ausente}});
}
TEST(CorpusPlanilhas, Xlwt) { ConferirEscritor("xlwt", {{"xlwt.xls", Formula::TextoVazio}}); }
TEST(CorpusPlanilhas, Odfpy) { ConferirEscritor("odfpy", {{"odfpy.ods", Formula::Valor}}); }
TEST(CorpusPlanilhas, LibreOffice) {
    ConferirEscritor("libreoffice", {{"libreoffice.xlsx", Formula::Valor},
                                     {"libreoffice.ods", Formula::Valor},
                                     {"libreoffice.xls", Formula::Valor}});
}
// Header texts inline and data texts shared in the .xlsx.
TEST(CorpusPlanilhas, Gnumeric) {
    ConferirEscritor("gnumeric",
                     {{"gnumeric.xlsx", Formula::Valor}, {"gnumeric.ods", Formula::Valor}, {"gnumeric.xls", Formula::Valor}});
}
