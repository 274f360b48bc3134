#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The strip of `make package` (CMAKE_STRIP): as Debian's own packages are
# stripped, also without the compilers' version strings (.comment) and the
# .note section, which the programs do not need.
exec strip --remove-section=.comment --remove-section=.note "$@"
