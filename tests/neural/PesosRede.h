#pragma once
// Every weight of a network, for the tests of the network and of its training.
#include <vector>

#include "neural/RedeNeural.h"

// W1 then W2, in the order RandomizeWeights draws them.
inline std::vector<double> PesosRede(const classBackPropagation& rede) {
    unsigned ni, nh, no;
    rede.GetNetworkSize(ni, nh, no);
    std::vector<double> p;
    for (unsigned i = 0; i < nh; ++i)
        for (unsigned j = 0; j <= ni; ++j) p.push_back(rede.GetWeightInputHidden(i, j));
    for (unsigned k = 0; k < no; ++k)
        for (unsigned j = 0; j <= nh; ++j) p.push_back(rede.GetWeightHiddenOutput(k, j));
    return p;
}
