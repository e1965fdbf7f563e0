#!/usr/bin/env bash
# Checks that project includes point one way: engine/ knows only itself, game/ knows the
# engine and itself, hosts/ and tools/ sit on top; inside the engine and the game each
# file includes only its own level and the levels below (docs/engine.md "Module order",
# docs/game.md "Layers"). Needs only bash, git (or find), grep and awk.
#   check-includes.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

# Levels, lowest first. A file belongs to the longest prefix that matches its path; a
# file may include files of its own level and below, never above. Two levels of one rank
# with different names are siblings and never include each other (the street and the
# rooms), so no two game folders can include each other in a loop.
levels='
engine 1 engine/base/            base
engine 2 engine/time/            time and content
engine 2 engine/content/         time and content
engine 3 engine/scene/           the node runtime (scene, action, input, director)
engine 3 engine/action/          the node runtime (scene, action, input, director)
engine 3 engine/input/           the node runtime (scene, action, input, director)
engine 3 engine/director/        the node runtime (scene, action, input, director)
engine 4 engine/render/          render
engine 5 engine/ui/              ui, skeleton, audio and host
engine 5 engine/skeleton/        ui, skeleton, audio and host
engine 5 engine/audio/           ui, skeleton, audio and host
engine 5 engine/host/            ui, skeleton, audio and host
engine 6 engine/particle/        particle
game   1 game/state/                 state
game   2 game/draw/                  the paint engine
game   2 game/app/GameSoundManager.  the sound manager
game   3 game/mediators/             the mediator framework
game   4 game/app/                   the app'"'"'s services
game   5 game/mission/               the mission
game   6 game/street/                the street
game   6 game/rooms/                 the rooms
game   7 game/app/RoomTable.cpp      the room host with its table
game   7 game/app/GameScene.cpp      the room host with its table
game   7 game/app/GameReset.cpp      the room host with its table
'

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files --cached --others --exclude-standard -- engine game hosts tools)
else
    files=$(for d in engine game hosts tools; do if [[ -d $d ]]; then find "$d" -type f; fi; done)
fi
files=$(grep -E '\.(c|cc|cpp|h|hpp)$' <<<"$files" || true)
[[ -n "$files" ]] || { echo "check-includes: no sources found in $PWD" >&2; exit 1; }

# grep gives FILE:LINE:TEXT for every quoted include; awk judges each one.
violations=$(tr '\n' '\0' <<<"$files" | xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
awk -v levels="$levels" '
function tree(path) { split(path, parts, "/"); return parts[1] }
# Level of a path in its tree, or 0 when the tree has no levels or nothing matches.
function levelOf(path,    i, best, bestLength) {
    best = 0; bestLength = 0
    for (i = 1; i <= count; ++i)
        if (index(path, prefix[i]) == 1 && length(prefix[i]) > bestLength) {
            best = i; bestLength = length(prefix[i])
        }
    return best
}
BEGIN {
    n = split(levels, lines, "\n")
    for (i = 1; i <= n; ++i) {
        if (lines[i] == "") continue
        split(lines[i], f, " ")
        ++count; owner[count] = f[1]; rank[count] = f[2]; prefix[count] = f[3]
        name[count] = lines[i]; sub(/^[^ ]+ +[^ ]+ +[^ ]+ +/, "", name[count])
    }
    # Which trees a tree may include at all.
    allowed["engine"] = " engine "
    allowed["game"] = " engine game "
    allowed["tools"] = " engine tools "
    allowed["hosts"] = " engine game hosts "
}
{
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
    target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
    from = tree(file); to = tree(target)
    if (to != "engine" && to != "game" && to != "hosts" && to != "tools") next  # a local or system header
    if (index(allowed[from], " " to " ") == 0) {
        printf "%s:%s: includes %s: %s/ never includes %s/\n", file, line, target, from, to
        next
    }
    # The two hosts stand apart, both on hosts/common.
    if (from == "hosts" && to == "hosts") {
        split(file, a, "/"); split(target, b, "/")
        if (a[2] != b[2] && b[2] != "common")
            printf "%s:%s: includes %s: a host includes only hosts/common, not another host\n", file, line, target
        next
    }
    if (from != to) next
    s = levelOf(file); t = levelOf(target)
    if (s == 0 || t == 0 || owner[s] != from) next
    if (rank[t] > rank[s])
        printf "%s:%s: includes %s (%s), above its own level (%s)\n", file, line, target, name[t], name[s]
    else if (rank[t] == rank[s] && name[t] != name[s])
        printf "%s:%s: includes %s (%s), a sibling of its own level (%s)\n", file, line, target, name[t], name[s]
}' || true)

# A source folder of the engine or the game that no level names is a fault of this list.
unknown=$(tr '\n' '\0' <<<"$files" | xargs -0 -n1 dirname | sort -u |
    awk -v levels="$levels" 'BEGIN { n = split(levels, l, "\n"); for (i = 1; i <= n; ++i) { split(l[i], f, " "); if (f[3] != "") p[f[3]] = 1 } }
    /^(engine|game)\// { ok = 0; for (k in p) if (index($0 "/", k) == 1 || index(k, $0 "/") == 1) ok = 1; if (!ok) print }')

status=0
if [[ -n "$unknown" ]]; then
    echo "check-includes: these folders have no level; add them to the list in tests/rules/check-includes.sh"
    echo "and to the order in docs/engine.md or docs/game.md:"
    sed 's/^/  /' <<<"$unknown"
    status=1
fi
if [[ -n "$violations" ]]; then
    count=$(wc -l <<<"$violations")
    echo "$violations"
    echo "check-includes: $count include(s) break the dependency order (docs/engine.md \"Module order\","
    echo "docs/game.md \"Layers\"). A lower level must not know a higher one: move the code to"
    echo "the level it needs, or let the higher level hand the lower one what it needs."
    status=1
fi
[[ $status -eq 0 ]] && echo "check-includes: $(wc -l <<<"$files") sources keep the include order"
exit $status
