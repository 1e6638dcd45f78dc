// touch_pilot.mjs: a player's thumbs for the browser tests. A pilot reads
// the page's world state (the same document as --dump, which only reads the
// world) a few times a second and plays one fighter of a two-player fight on
// its own pad by touch, as a person who keeps to one finger would: walks up
// to the nearest bandit or cop standing, lines up on the street, turns to it
// and strikes, throwing the power whenever the fighter's rules allow;
// steps back when crowded; and tries another direction when a held arrow
// stops moving the fighter.
//
// The two-player pads, in game units (x right, y up, 1280 x 720): player 1's
// in the bottom-left corner, player 2's the same pad turned a quarter turn
// for the right-hand edge, so each arrow below is the button that walks the
// fighter that way on screen.
export const PADS = {
  player1: { punch: [54, 54], kick: [175, 54], jump: [296, 54], power: [416, 54],
    down: [54, 169], left: [54, 284], right: [169, 284], up: [54, 400] },
  player2: { punch: [1226, 54], kick: [1226, 175], jump: [1226, 296], power: [1226, 416],
    right: [1111, 54], down: [996, 54], up: [996, 169], left: [880, 54] },
};

const GAME = { width: 1280, height: 720 };
const PLAYER1 = 101, RUNNER = 103;
const LOOK_MS = 60;          // between two looks at the world
const TAP_MS = 35;           // a tap's finger stays down about two steps
const STRIKE_MS = 130;       // between two strikes
const POWER_METER = 20;      // player 1's meter a power needs
const CROWD = 2;             // enemies in reach that make the fighter step back
const STUCK_MS = 300;        // a held arrow that moves nothing for this long...
const ESCAPE_MS = 500;       // ...gives way to another direction for this long
const TETHER = 0.75;         // fighters this far apart (in screen widths) walk the other way round

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const worldState = (page) => page.evaluate(() =>
  window.Module && Module.calledRun && Module._zorvaneWorldState ? JSON.parse(Module.UTF8ToString(Module._zorvaneWorldState())) : null);

// Game units to the page's CSS pixels for a game letterboxed into `viewport`.
export function toPage(viewport, [x, y]) {
  const s = Math.min(viewport.width / GAME.width, viewport.height / GAME.height);
  const ox = (viewport.width - GAME.width * s) / 2, oy = (viewport.height - GAME.height * s) / 2;
  return [ox + x * s, oy + (GAME.height - y) * s];
}

// What one look sees of `tag`'s fighter and its nearest standing enemy.
function look(state, tag) {
  const children = (state.fightLayer && state.fightLayer.children) || [];
  const me = children.find((c) => c.tag === tag && c.bodyTag === PLAYER1);
  if (!me) return null;
  const player1 = tag === PLAYER1;
  const seen = { me, reach: 0.55 * me.width, lane: me.height, crowd: 0, target: null };
  let best = Infinity;
  for (const c of children) {
    if (c.tag !== RUNNER || c.bodyTag !== RUNNER || !c.bodyEnabled) continue;  // balls have bodies of their own
    const dx = c.x - me.x, dy = c.y - me.y;
    if (Math.abs(dx) < 0.6 * me.width && Math.abs(dy) < 0.3 * me.height) ++seen.crowd;
    const cost = Math.abs(dx) + 2 * Math.abs(dy);
    if (cost >= best) continue;
    best = cost;
    Object.assign(seen, { target: c, dx, dy });
  }
  const record = state.dataSet.find((r) => r && r.nodeTag === tag);
  seen.idle = player1 ? state.globals.fighterIdleEndless
    : !!record && !record.punching && !record.kicking && !record.powering && !record.jumping;
  seen.canPower = !player1 || state.hud.fighterPower >= POWER_METER;  // player 2's power needs no meter
  seen.inFront = seen.target && (seen.dx < 0) === me.flippedX;
  const other = children.find((c) => c.tag === (player1 ? state.globals.player2Tag : PLAYER1));
  seen.swapped = !!other && Math.abs(other.x - me.x) >= TETHER * state.visibleSize.width;
  return seen;
}

// The arrow to hold (or none) and the button to tap (or none) for what was seen.
function plan(seen, now, pilot) {
  if (!seen.target) return {};
  const toward = seen.dx > 0 ? 'right' : 'left', away = seen.dx > 0 ? 'left' : 'right';
  const inLane = Math.abs(seen.dy) < seen.lane;
  const strike = (button) => {
    if (now < pilot.nextStrike) return {};
    pilot.nextStrike = now + STRIKE_MS;
    return { tap: button };
  };
  if (!seen.canPower) {
    // Strikes fill player 1's meter, in reach or not; crowded, first a step back.
    if (seen.crowd >= CROWD && Math.abs(seen.dx) < seen.reach) return { walk: away };
    return strike(seen.inFront && inLane && Math.abs(seen.dx) < seen.reach ? 'kick' : 'punch');
  }
  // An enemy nearer than a strike reaches but well across the street is
  // lined up with first: a power from there passes over or under it.
  const across = Math.abs(seen.dx) < seen.reach && Math.abs(seen.dy) > 0.4 * seen.lane;
  if (!inLane || across) return { walk: seen.dy > 0 ? 'up' : 'down' };
  if (!seen.inFront || Math.abs(seen.dx) > 0.7 * GAME.width) return { walk: toward };
  return seen.idle ? strike('power') : {};
}

export class TouchPilot {
  constructor(page, tag, pad, viewport) {
    Object.assign(this, { page, tag, pad, viewport });
    this.held = null;          // the arrow a finger is on
    this.nextStrike = 0;
    this.escape = null;        // { walk, until } while trying another way
    this.still = null;         // { x, y, since } of a held walk
    this.taps = {};
    this.looks = 0;
  }

  async touch(type, at) {
    const session = this.session || (this.session = await this.page.target().createCDPSession());
    const points = at ? [{ x: at[0], y: at[1], id: 1 }] : [];
    await session.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  async hold(arrow) {
    if (this.held === arrow) return;
    if (this.held) await this.touch('touchEnd');
    this.held = arrow || null;
    if (arrow) await this.touch('touchStart', toPage(this.viewport, this.pad[arrow]));
  }

  async tap(button) {
    await this.hold(null);
    await this.touch('touchStart', toPage(this.viewport, this.pad[button]));
    await sleep(TAP_MS);
    await this.touch('touchEnd');
    this.taps[button] = (this.taps[button] || 0) + 1;
  }

  // A walk held without moving the fighter turns to the next of the other
  // directions for a while.
  unstick(walk, me, now) {
    if (this.escape && now < this.escape.until) return this.escape.walk;
    if (!walk || walk !== this.held) { this.still = null; return walk; }
    if (!this.still || Math.abs(me.x - this.still.x) + Math.abs(me.y - this.still.y) > 0.5) {
      this.still = { x: me.x, y: me.y, since: now };
      return walk;
    }
    if (now - this.still.since < STUCK_MS) return walk;
    const others = { left: ['up', 'down', 'right'], right: ['up', 'down', 'left'], up: ['right', 'down', 'left'], down: ['left', 'up', 'right'] }[walk];
    this.escapes = (this.escapes || 0) + 1;
    this.escape = { walk: others[this.escapes % 3], until: now + ESCAPE_MS };
    this.still = null;
    return this.escape.walk;
  }

  async step() {
    const state = await worldState(this.page);
    if (!state || state.scene !== 'EndlessFightScene' || !state.fightLayer) return this.hold(null);
    const seen = look(state, this.tag);
    if (!seen) return this.hold(null);
    ++this.looks;
    const now = Date.now();
    const next = plan(seen, now, this);
    const swap = { left: 'right', right: 'left' };
    const walk = this.unstick(seen.swapped && swap[next.walk] ? swap[next.walk] : next.walk, seen.me, now);
    if (next.tap) await this.tap(next.tap);
    await this.hold(walk);
  }

  // Plays until stop() or a failure to reach the page, kept in `error`.
  start() {
    this.running = true;
    this.done = (async () => {
      try {
        while (this.running) {
          await this.step();
          await sleep(LOOK_MS);
        }
        await this.hold(null);
      } catch (e) {
        this.error = e;
      }
    })();
    return this;
  }

  // Lifts the finger; throws what stopped the pilot early, if anything did.
  async stop() {
    this.running = false;
    await this.done;
    if (this.error) throw this.error;
  }
}
