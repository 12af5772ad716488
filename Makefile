# The two set-up commands of the README, and a few conveniences.
#   make play   installs what is missing, builds, and starts the game
#   make test   installs what is missing, builds, and runs every test
#   make web    builds the browser version into build-web/; make serve-web serves it
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: play test build bench asan format clean web serve-web

build:
	scripts/bootstrap --build-dir $(BUILD) $(if $(CMAKE_ARGS),-- $(CMAKE_ARGS))

play: build
	$(BUILD)/app/sitefall $(ARGS)

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

bench: build
	for b in $$(find $(BUILD)/bench -name '*_bench' -type f -perm -u+x | sort); do echo "== $$b"; $$b || exit 1; done

asan:
	scripts/bootstrap --build-dir $(BUILD)-asan --type Debug -- -DSITEFALL_SANITIZE=ON -DSITEFALL_BENCH=OFF
	cd $(BUILD)-asan && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

web:
	scripts/web-build --build-dir $(BUILD)-web --jobs $(JOBS)

serve-web: web build
	$(BUILD)/app/sitefall-relay --bind $(or $(BIND),127.0.0.1) --ws-port $(or $(WS_PORT),8080) --web-root $(BUILD)-web/app $(ARGS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-web
