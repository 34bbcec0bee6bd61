#pragma once
// The corpus of small workbooks written by the writers people use (libxlsxwriter, the Python
// writers, LibreOffice, gnumeric), each holding the same table (corpus.py says which). It is
// written once into a folder of the build tree; test processes running at once wait for the
// first one to finish it.
#include <map>
#include <string>

struct CorpusPlanilhas {
    std::string pasta;
    std::map<std::string, std::string> ausentes;  // writer → why its files are missing
};

// Writes the corpus into pasta unless it is already there.
const CorpusPlanilhas& Corpus(const std::string& pasta);
