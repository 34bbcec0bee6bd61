/*
 * Checks the folder helpers: PastaDoCaminho cuts at the last separator of either kind and keeps a
 * path without one, the executable's path exists beside its folder, and the data folder sits under
 * XDG_DATA_HOME.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Pastas.h"

TEST(Pastas, PastaDoCaminho) {
    EXPECT_EQ(PastaDoCaminho("C:\\Programas\\App\\app.exe"), "C:\\Programas\\App");
    EXPECT_EQ(PastaDoCaminho("/opt/kv/kv-norvex"), "/opt/kv");
    EXPECT_EQ(PastaDoCaminho("sem-separador"), "sem-separador");
}

TEST(Pastas, ExecutavelConhecido) {
    EXPECT_TRUE(std::filesystem::exists(CaminhoExecutavel()));
    EXPECT_EQ(PastaExecutavel(), std::filesystem::path(CaminhoExecutavel()).parent_path().string());
}

TEST(Pastas, PastaDeDadosSegueXdg) {
    const auto tmp = std::filesystem::temp_directory_path() / "kv-pastas-teste";
    std::filesystem::remove_all(tmp);
    // setenv changes the whole process; unsetting it and removing the folder keeps later tests
    // clear of both.
    setenv("XDG_DATA_HOME", tmp.c_str(), 1);
    EXPECT_EQ(PastaDadosUsuario(), (tmp / "KV-Norvex").string());
    EXPECT_TRUE(CriarPastaDadosUsuario());
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "KV-Norvex"));
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(tmp);
}
