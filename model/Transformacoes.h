#pragma once
// The transformations of variables: codes, names, application and inverse.
//
// Arguments outside a transformation's domain never trap: the result is what IEEE
// arithmetic gives (±inf, NaN) and the error is recorded in the thread's math-error
// record (platform/core/ErroMatematico.h), which the calculation bracket reads.
#include <string>

using CodigoTransformacao = int;

// Codes 0..7 are named; 9 is the power written by the fine adjustment; any code outside
// 0..7 is treated as the power with the variable's parameter as exponent.
enum : CodigoTransformacao {
    TransfAuto = 0,
    TransfX = 1,
    TransfInverso = 2,
    TransfLn = 3,
    TransfQuadrado = 4,
    TransfRaiz = 5,
    TransfInversoQuadrado = 6,
    TransfInversoRaiz = 7,
    TransfPotencia = 9,
};
constexpr int NumTransformacoes = 8;

extern const char* const NomesTransformacaoX[NumTransformacoes];
extern const char* const NomesTransformacaoY[NumTransformacoes];

double Transformar(CodigoTransformacao codigo, double x, double p);
double Destransformar(CodigoTransformacao codigo, double y, double p);

CodigoTransformacao TipoTransformacaoX(const std::string& nome);
CodigoTransformacao TipoTransformacaoY(const std::string& nome);
std::string NomeTransformacaoX(CodigoTransformacao codigo);
std::string NomeTransformacaoY(CodigoTransformacao codigo);
std::string RotuloTransformacaoX(CodigoTransformacao codigo, const std::string& expoente);
std::string RotuloTransformacaoY(CodigoTransformacao codigo, const std::string& expoente);
std::string RotuloPotenciaX(const std::string& expoente);
std::string RotuloPotenciaY(const std::string& expoente);
