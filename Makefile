# Thin wrapper over CMake: `make run` and `make test` are the two commands users need.
JOBS ?= $(shell nproc)
GEN  := -G Ninja
REL  := build/release
TST  := build/test
TSN  := build/tsan
# The suite runs under the users' locale, where the C library writes a decimal comma.
TEST_LOCALE := LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
# The leak check at exit skips the dynamic thread-local blocks of the libraries Qt loads
# (image and platform plugins): their bookkeeping can point the check at an address that is
# not there, and the check dies after every test has passed (one run in five of the report
# settings dialog's key test on xcb).
ASAN_TESTE := detect_leaks=1:intercept_tls_get_addr=0
# What the ThreadSanitizer build runs: the tests that share a model with its training thread,
# and those of the search and of the evaluation of its kept equations on several threads.
TSAN_TESTS   := test_model test_engine
TSAN_FILTER  := RedeModelo.*:ThreadTreinamento.*:Busca.*:BuscaTriada.*:AvaliacaoLista.*

FUZ  := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test tsan bench fuzz clean

all: build

deps:
	@tools/deps.sh

build: deps
	cmake -S . -B $(REL) $(GEN) -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF
	cmake --build $(REL) -j $(JOBS)

run: build
	@tools/run.sh $(REL)

# Every window test program, finding no display, starts an X server of its own.
test: deps
	cmake -S . -B $(TST) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_SANITIZE=ON -DKV_BENCH=OFF
	cmake --build $(TST) -j $(JOBS)
	cd $(TST) && $(TEST_LOCALE) ASAN_OPTIONS=$(ASAN_TESTE) UBSAN_OPTIONS=print_stacktrace=1 \
		env -u DISPLAY ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory tsan

tsan: deps
	cmake -S . -B $(TSN) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TSAN=ON -DKV_BENCH=OFF
	cmake --build $(TSN) -j $(JOBS) --target $(TSAN_TESTS)
	@for t in $(TSAN_TESTS); do \
		echo "ThreadSanitizer: $$t"; \
		TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
			$(TSN)/bin/$$t --gtest_filter='$(TSAN_FILTER)' --gtest_brief=1 || exit 1; \
	done

# libFuzzer on the readers of the files users hand the program (clang): the model file, the
# workbook, the variable library and the CSV listing. Seeds, then FUZZ_SECONDS of fuzzing each.
FUZZ_ALVOS := modelo planilha variaveis listagem
fuzz: deps
	cmake -S . -B $(FUZ) $(GEN) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKV_SANITIZE=ON -DKV_FUZZ=ON -DKV_BENCH=OFF
	cmake --build $(FUZ) -j $(JOBS) --target $(foreach a,$(FUZZ_ALVOS),fuzz_$(a) fuzz_$(a)_sementes)
	@for a in $(FUZZ_ALVOS); do \
		echo "libFuzzer: $$a"; \
		$(FUZ)/bin/fuzz_$${a}_sementes $(FUZ)/corpus-$$a || exit 1; \
		$(FUZ)/bin/fuzz_$$a -max_total_time=$(FUZZ_SECONDS) $(FUZ)/corpus-$$a || exit 1; \
	done

bench: build
	@for b in $(REL)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
