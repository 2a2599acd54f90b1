# The shared start of the script tests (sourced): `fail MESSAGE` ends the test, and `fresh_folder DIR`
# empties DIR (made anew) for the test's files. TEST_NAME names the test in messages.
fail() { echo "${TEST_NAME:-test}: $*" >&2; exit 1; }
fresh_folder() {
  rm -rf "$1"
  mkdir -p "$1"
}
