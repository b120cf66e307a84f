# Sourced by the checks that run the scripts as other local users (root only).
# local_user NAME: makes the user NAME with its home folder (useradd -m) unless it exists. The
# checks run side by side: a user another one is making meanwhile, or the lock on the user files
# it holds, is waited for. Fails when the user is still missing.
local_user() {
  for _ in $(seq 20); do
    id "$1" >/dev/null 2>&1 && return 0
    useradd -m "$1" 2>/dev/null || sleep 0.5
  done
  id "$1" >/dev/null 2>&1
}
