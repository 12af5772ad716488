# The two set-up commands of the README, and a few conveniences.
#   make play   installs what is missing, builds, and starts the game
#   make test   installs what is missing, builds, and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)
export SDL_AUDIODRIVER ?= dummy

.PHONY: play test build bench asan format clean

build:
	scripts/bootstrap --build-dir $(BUILD) $(if $(CMAKE_ARGS),-- $(CMAKE_ARGS))

play: build
	$(BUILD)/app/sitefall $(ARGS)

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b; done

asan:
	scripts/bootstrap --build-dir $(BUILD)-asan --type Debug -- -DSITEFALL_SANITIZE=ON -DSITEFALL_BENCH=OFF
	cd $(BUILD)-asan && SDL_VIDEODRIVER=offscreen ctest --output-on-failure -j $(JOBS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-asan
