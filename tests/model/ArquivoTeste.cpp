/*
 * Builds one full model and the exact bytes its file should hold, plus a large model for save
 * tests. ModeloCompleto and BytesCompleto must agree field by field: the file tests compare a
 * saved ModeloCompleto with BytesCompleto, and load BytesCompleto to check each field. The network
 * of ModeloCompleto lives only in the map of the ServicosDeTeste passed in, so that object must
 * outlive every save of the model. ModeloGrande builds its rows once, and MarcarModeloGrande then
 * rewrites only the name and the last row, so repeated saves cost only the writing.
 */
#include "ArquivoTeste.h"

namespace teste_arquivo {

std::unique_ptr<TModelo> ModeloCompleto(ServicosDeTeste& servicos) {
    auto m = std::make_unique<TModelo>();
    KVFormatters& f = m->formatadores;
    f.SetCasasDecimaisGeral(3);
    f.SetCasasDecimaisCoeficientes(5);
    f.SetCasasDecimaisDesvios(1);
    f.SetCasasDecimaisFTDurbin(4);
    f.SetCasasDecimaisSignificancias(0);
    f.SetSeparadoresPersonalizados(true);
    f.SetSeparadorDecimal(",");
    f.SetSeparadorMilhar(".");
    m->nomeModelo = "Avaliação";
    m->autor = "Ana";
    m->dataCriacao = "01/02/2024 10:00";
    m->reservado = "0";
    m->informacao = "Linha 1\nLinha 2";
    m->neuroniosOcultos = 12;
    m->taxaAprendizado = 1.5;
    m->momento = 0.25;
    m->razaoTempoTreino = 4.0;
    m->estimativaProjecao = 2;

    Variavel x;
    x.nome = "Área";
    x.tipo = 7;
    x.detalheTipo = "Grupo é";
    x.crescimento = "Positivo";
    x.casasDecimais = 2;
    x.descricao = "m²";
    x.valorProjetar = 90;
    Variavel d;
    d.nome = "D";
    d.tipo = 3;
    d.habilitada = false;
    d.crescimento = "Negativo";
    d.decimaisProprios = true;
    d.casasDecimais = 1;
    d.valorProjetar = 5;
    Variavel y;
    y.nome = "Valor";
    y.tipo = 9;
    y.detalheTipo = "Própria";
    y.crescimento = "Negativo";
    y.decimaisProprios = true;
    y.casasDecimais = 4;
    y.descricao = "R$";
    y.dependente = "S";
    m->variaveis = {x, d, y};

    Dado r1;
    r1.endereco = "Rua A, 1";
    r1.valores = {100, 7, 250000};
    r1.posicao = TPosicao(-23.5, -46.625);
    Dado r2;
    r2.considerado = false;
    r2.observacao = "sem vista";
    r2.valores = {80, 3, 190000};
    m->dados = {r1, r2};

    for (int i = 0; i < 2; ++i) {
        auto e = std::make_unique<ResultadoEquacao>(2);
        e->valorCriterio = 0.9 + i * 0.01;
        e->r = 0.95;
        e->rOriginal = 0.94;
        e->r2 = 0.9025;
        e->r2Ajustado = 0.89;
        e->r2Original = 0.8836;
        e->f = 123.5;
        e->s = 0.12;
        e->sOriginal = 5000.5;
        e->faixasResiduos[0] = 68;
        e->faixasResiduos[1] = 90;
        e->faixasResiduos[2] = 95;
        e->numAcima2S = 1;
        e->numAcima2SOriginal = 2;
        e->numero = i + 1;
        e->nivelConfiancaF = 0.99;
        e->ajusteFino = {static_cast<unsigned char>(i), 0};
        e->transformacoes = {9, 3};
        e->parametros = {0.5, 0};
        e->coeficientes = {1.25, -2.5};
        e->valoresT = {3.5, 0};
        e->r2AjustadoSem = {0.5, 0};
        e->durbinWatson = {1.8, 2.1};
        e->veredictosDurbinWatson = {"Não há autocorrelação", ""};
        e->logVerossimilhanca = -10;  // not kept in the file
        m->equacoes.push_back(std::move(e));
    }
    m->metodo = 1;
    m->equacaoAtual = 2;
    m->criterio = 1;
    m->calculado = true;
    m->estatisticasAtuais = true;
    m->modoProjecao = true;

    // Keyed by the model's address: the services' lerRede finds the weights there on save, and a
    // moved or copied model would have none.
    servicos.redes[m.get()] = PesosRedeNeural{1, 2, 1, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7}};

    m->regressaoEspacialAtiva = true;
    m->matrizDistancias = {{0, 1.5}, {1.5, 0}};
    m->iMoran = 0.31;
    m->valoresEspaciais[0] = 0.1;
    m->valoresEspaciais[1] = 0.2;
    m->formatoCoordenada = 0;

    m->dadosAvaliacao = DadosAvaliacao{"Justificativa", "Rua B, 2", "São Paulo", 300000.0, {"escala 1", "", "escala 3"}};

    m->proximaSimulacao = 3;
    Dado s1;
    s1.endereco = "Rua C";
    s1.observacao = "obs";
    s1.identificador = "1";
    s1.valores = {95, 5, 260000};
    Dado s2;
    s2.identificador = "2";
    s2.valores = {85, 4, 0};
    m->simulacoes = {s1, s2};
    return m;
}

ArquivoCompleto BytesCompleto() {
    Bytes a;
    // After the header text come the three numbers that Bytes::cabecalho calls maior, menor and
    // rev. Then the decimal places in the order of the Set calls above (3, 5, 1, 4, 0), the
    // custom-separator flag 1, and the two separators.
    a.txt("HEADERKV-Norvex").i32(1).i32(6).i32(8);
    a.i32(3).i32(5).i32(1).i32(4).i32(0).b(1).b(',').b('.').b(0);
    // These are the counts in cabecalho's order: 2 rows, 1 considered (r2 is not), 3 variables and
    // 2 enabled (D is not), then a skip count of 0.
    a.i32(2).i32(1).i32(3).i32(2).b(0);

    a.lit("INFO").txt("Avalia\xE7\xE3o").txt("Ana").txt("01/02/2024 10:00").txt("0").txt("Linha 1\nLinha 2");
    a.txt("L").txt("").txt("");
    a.b(30).i32(12).f64(1.5).f64(0.25).f64(4.0).b(2).b(0);

    a.lit("VARIAVEIS");
    // Each variable starts with its enabled flag, and crescimento is stored as '+' or '-'. The 9
    // is the skip count of detalheTipo, its byte length plus 2: "Grupo é" is 7 bytes in
    // Windows-1252, so 7 + 2 = 9.
    a.b(1).txt("\xC1rea").b(7).b('+').b(0).i32(2).txt("m\xB2").b(0).b(9).txt("Grupo \xE9").b(0);
    a.b(0).txt("D").b(3).b('-').b(1).i32(1).txt("").b(0).b(0);
    a.b(1).txt("Valor").b(9).b('-').b(1).i32(4).txt("R$").b(1).b(9).txt("Pr\xF3pria").b(0);
    a.b(0);

    a.lit("DADOS");
    a.b(1).txt("Rua A, 1").txt("").f64(100).f64(7).f64(250000).b(17).f64(-23.5).f64(-46.625).b(0);
    // r2 never set a position, so it is written as 0, 0.
    a.b(0).txt("").txt("sem vista").f64(80).f64(3).f64(190000).b(17).f64(0).f64(0).b(0);
    a.b(0);

    // There are 2 equations, then metodo 1, equacaoAtual 2 and criterio 1, in that order.
    a.txt("RESULTADOS").i32(2).i32(1).i32(2).i32(1).b(0);
    for (int i = 0; i < 2; ++i) {
        a.f64(0.9 + i * 0.01).f64(0.95).f64(0.94).f64(0.9025).f64(0.89).f64(0.8836).f64(123.5).f64(0.12);
        a.f64(5000.5).i32(68).i32(90).i32(95).i32(1).i32(2).i32(i + 1).f64(0.99).b(0);
        // Each equation holds one entry per enabled variable, so two entries, not three: Área
        // first, then Valor. The first byte is ajusteFino[i].
        a.b(i).i32(9).f64(0.5).f64(1.25).f64(3.5).f64(0.5).f64(1.8).txt("N\xE3o h\xE1 autocorrela\xE7\xE3o").b(0);
        a.b(0).i32(3).f64(0).f64(-2.5).f64(0).f64(0).f64(2.1).txt("").b(0);
    }
    // Projection values are written only for enabled variables, so 90 for Área and 0 for Valor,
    // which never set one.
    a.b(1).txt("PROJETAR").f64(90).f64(0);

    a.txt("REDENEURAL").i32(1).i32(2).i32(1).f64(0.1).f64(0.2).f64(0.3).f64(0.4).f64(0.5).f64(0.6).f64(0.7);

    Bytes e;
    // The 2 by 2 distance matrix is given as its two sizes, then its values row by row.
    e.txt("REGRESSAOESPACIAL").b(1).i32(2).i32(2).f64(0).f64(1.5).f64(1.5).f64(0).b(0);
    e.f64(0.31).f64(0.1).f64(0.2).i32(0).b(0);

    Bytes d;
    d.txt("AVALIACAO_RELATORIO").txt("Justificativa").txt("Rua B, 2").txt("S\xE3o Paulo").f64(300000.0);
    d.i32(3).txt("escala 1").txt("").txt("escala 3");
    // There are 2 simulations, then proximaSimulacao 3.
    d.txt("SIMULACOES").i32(2).i32(3);
    d.txt("Rua C").txt("obs").txt("1").f64(95).f64(5).f64(260000).b(0);
    d.txt("").txt("").txt("2").f64(85).f64(4).f64(0).b(0);
    return {a.s, e.s, d.s};
}

std::unique_ptr<TModelo> ModeloGrande(char marca) {
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    // 16 variables times 65 536 rows of 8-byte values make 8 MiB of values alone. Values of the
    // form i + j/16 are exact in a double.
    constexpr int variaveis = 16, linhas = 65536;
    for (int j = 0; j < variaveis; ++j) m->IncluirVariavel().nome = "V" + std::to_string(j);
    m->dados.reserve(linhas);
    for (int i = 0; i < linhas; ++i) {
        Dado d(variaveis, 0.0);
        for (int j = 0; j < variaveis; ++j) d.valores[j] = i + j / 16.0;
        d.considerado = true;
        m->dados.push_back(std::move(d));
    }
    MarcarModeloGrande(*m, marca);
    return m;
}

void MarcarModeloGrande(TModelo& m, char marca) {
    // A name of one character changes bytes at the start of the file, and the filled last row
    // changes bytes near its end. This needs at least one row, because back() is used.
    m.nomeModelo = std::string(1, marca);
    m.dados.back().valores.assign(m.dados.back().valores.size(), static_cast<double>(marca));
}

}  // namespace teste_arquivo
