#pragma once
// Pictures of the windows a test drives, left in the folder named by KV_CAPTURAS (nothing when
// it is unset), for a person to look at.
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

// The folder named by KV_CAPTURAS, created; empty when unset.
inline std::filesystem::path PastaCapturas() {
    const char* pasta = std::getenv("KV_CAPTURAS");
    if (!pasta || !*pasta) return {};
    std::filesystem::create_directories(pasta);
    return pasta;
}

inline void Capturar(QWidget& janela, const char* nome) {
    const std::filesystem::path pasta = PastaCapturas();
    if (pasta.empty()) return;
    QTest::qWait(100);  // what is still to be painted
    EXPECT_TRUE(janela.grab().save(QString::fromStdString((pasta / nome).string()))) << nome;
}
