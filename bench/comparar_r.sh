#!/bin/sh
# The equation search against a statistician's loop, in one run: for each model and criterion,
# R's bare .lm.fit loop over the search's own combinations (the transformed columns
# precomputed, bench/lmfit_loop.R) and our general search on one thread, both pinned to one
# core and timed in process CPU time; prints each side's time per fit and the ratio, for
# every repetition and as min / median / max.
#
#   [MODELOS="b5 b8 ..."] bench/comparar_r.sh [BUILD_DIR=build/rel] [REPETICOES=3] [NUCLEO=2]
#
# R (Debian's r-base-core) is needed here only, never by the build or the tests; it is
# installed when missing and the script runs as root, and otherwise the script says how.
# Our side: the whole search (tables, every combination, evaluation of the 100 kept
# equations) per combination, and the same less the evaluation ("sem aval.").
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/rel}
repeticoes=${2:-3}
nucleo=${3:-2}
case $build in /*) ;; *) build=$raiz/$build ;; esac
amostraR=${AMOSTRA_R:-20000}

if ! command -v Rscript >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y r-base-core || { apt-get update && apt-get install -y r-base-core; }
    else
        echo "Rscript não encontrado: instale com  sudo apt-get install -y r-base-core" >&2
        exit 1
    fi
fi
if [ ! -x "$build/bin/comparacao_r" ]; then
    cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_SANITIZE=OFF -DKV_BENCH=ON
    cmake --build "$build" --target comparacao_r
fi
prog=$build/bin/comparacao_r
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT INT TERM

echo "carga da máquina: $(cut -d' ' -f1-3 /proc/loadavg) (núcleo $nucleo; tempos de CPU)"
printf '%-6s %4s %4s %12s %12s %12s %10s %10s %14s\n' modelo crit rep "R ns/ajuste" "nós ns" "sem aval." "razão" "sem aval." "combinações"
for modelo in ${MODELOS:-b5 b8 b10 b8ln casas}; do
    mkdir -p "$pasta/$modelo"
    "$prog" exportar "$modelo" "$pasta/$modelo"
    for criterio in 0 1; do
        # The original-scale criterion costs more per combination (its screen walks the rows):
        # its rate is taken from the first 5 million combinations of the larger searches.
        limite=0
        [ "$criterio" = 1 ] && limite=5000000
        : >"$pasta/razoes"
        rep=1
        while [ "$rep" -le "$repeticoes" ]; do
            r=$(taskset -c "$nucleo" Rscript "$raiz/bench/lmfit_loop.R" "$pasta/$modelo" "$criterio" "$amostraR" |
                sed -n 's/.*ns_por_ajuste \([0-9.e+]*\).*/\1/p')
            linha=$(taskset -c "$nucleo" "$prog" medir "$modelo" "$criterio" 1 "$limite")
            nos=$(echo "$linha" | sed -n 's/.* ns_por_ajuste \([0-9.e+]*\).*/\1/p')
            semAval=$(echo "$linha" | sed -n 's/.*ns_por_ajuste_sem_avaliacao \([0-9.e+-]*\).*/\1/p')
            comb=$(echo "$linha" | sed -n 's/^combinacoes \([0-9]*\).*/\1/p')
            echo "$r $nos $semAval" | awk -v m="$modelo" -v c="$criterio" -v p="$rep" -v n="$comb" \
                '{ printf "%-6s %4s %4s %12.1f %12.2f %12.2f %10s %10s %14s\n", m, c, p, $1, $2, $3, sprintf("1/%.0f", $1/$2), sprintf("1/%.0f", $1/$3), n }'
            echo "$r $nos $semAval" | awk '{ print $1/$2, $1/$3 }' >>"$pasta/razoes"
            rep=$((rep + 1))
        done
        resumo() { cut -d' ' -f"$1" "$pasta/razoes" | sort -n | awk '{ a[NR] = $1 } END { printf "%.0f / %.0f / %.0f", a[1], a[int((NR + 1) / 2)], a[NR] }'; }
        echo "$modelo crit $criterio: razão R/nós min / mediana / max $(resumo 1)   (sem avaliação: $(resumo 2))"
    done
done
