// The page's side: it hands commands to the session, draws what the session
// holds, and shows the calls that the session told it of.
"use strict";

// What each command the page adds calls, by the kind of its control.
const receivers = { global: "globalFunction()", member: "myMgr.report()", own: "tally.add(5)", null: "" };

const byId = (id) => document.getElementById(id);
const item = (text, data) => {
  const li = document.createElement("li");
  li.textContent = text;
  Object.assign(li.dataset, data);
  return li;
};

// One line of the session's trace: depth, kind and what.
const parseTrace = (text) =>
  text.split("\n").filter((line) => line !== "").map((line) => {
    const [depth, kind, ...what] = line.split("\t");
    return { depth: Number(depth), kind, what: what.join("\t") };
  });

function drawTrace(list, events, nameOf) {
  list.replaceChildren(...events.map((event) => {
    const li = item(nameOf(event), { depth: event.depth, kind: event.kind, name: event.what });
    li.style.paddingLeft = `${event.depth * 1.2}em`;
    return li;
  }));
}

// The client's record of what it handed the invoker, in order: the first
// `capacity` took the slots, the others were dropped.
let added = [];

function drawInvoker(session, capacity) {
  const slots = [];
  for (let slot = 0; slot < capacity; ++slot) {
    const held = added[slot];
    const li = item(held === undefined ? `slot ${slot}: free`
                                       : `slot ${slot}: ${held.name}${held.ran ? ` (ran ×${held.ran})` : ""}`,
                    { holds: held === undefined ? "" : held.name, ran: held === undefined ? 0 : held.ran });
    if (held !== undefined) li.classList.add("held");
    slots.push(li);
  }
  byId("slots").replaceChildren(...slots);
  byId("dropped").replaceChildren(...added.slice(capacity).map((cmd) => {
    const li = item(`dropped: ${cmd.name}${cmd.ran ? ` (ran ×${cmd.ran})` : ""}`, { name: cmd.name, ran: cmd.ran });
    li.classList.add("dropped");
    return li;
  }));
  byId("own-tally").textContent = `addToTally's tally: ${session.ownTally()}`;
}

function invoke(session, capacity) {
  const events = parseTrace(session.invoke());
  const slotOf = new Map(added.slice(0, capacity).map((cmd, slot) => [cmd.name, slot]));
  const lines = [];
  let nextSlot = 0;
  // The empty slots that invoke passed before slot `until`: nothing of theirs ran.
  const skipTo = (until) => {
    for (; nextSlot < until; ++nextSlot) {
      if (added[nextSlot] !== undefined && added[nextSlot].kind === "null") {
        lines.push({ depth: 1, kind: "skip", what: `slot ${nextSlot}` });
      }
    }
  };
  for (const event of events) {
    if (event.depth === 1 && event.kind === "call") {
      const slot = slotOf.get(event.what);
      skipTo(slot === undefined ? nextSlot : slot);
      nextSlot = slot === undefined ? nextSlot : slot + 1;
      const cmd = added.find((each) => each.name === event.what);
      if (cmd !== undefined) cmd.ran += 1;
    }
    if (event.depth === 0 && event.kind === "return") skipTo(capacity);
    lines.push(event);
  }
  drawTrace(byId("invoke-trace"), lines, (event) => {
    const cmd = added.find((each) => each.name === event.what);
    if (event.kind === "skip") return `invoker → ${event.what}: null, skipped`;
    if (event.kind === "print") return `receiver prints: ${event.what}`;
    if (event.depth === 0) return event.kind === "call" ? `client → invoker: ${event.what}` : "invoke returns";
    const slot = slotOf.has(event.what) ? `slot ${slotOf.get(event.what)}` : "a slot it was never given";
    return event.kind === "call" ? `invoker → ${slot} → ${event.what}.execute() → ${cmd ? cmd.receiver : "?"}`
                                 : `${event.what} returns`;
  });
}

function drawHistory(session, note) {
  const done = session.done();
  const kept = session.kept();
  const entries = [];
  for (let index = 0; index < session.constructor.historySize(); ++index) {
    const name = session.entryName(index);
    const state = index < done ? "done" : index < kept ? "kept" : "free";
    const text = name === "" ? `${index}: empty` : `${index}: ${name}, saved ${session.entrySaved(index)}`;
    const li = item(`${text} (${state === "done" ? "can be undone" : state === "kept" ? "can be redone" : "unused"})`,
                    { name, state });
    li.classList.add(state);
    entries.push(li);
  }
  const history = byId("history");
  history.replaceChildren(...entries);
  Object.assign(history.dataset, { done, kept, tally: session.tallyValue() });
  byId("history-counts").textContent = `tally ${session.tallyValue()}, done = ${done}, kept = ${kept}`;
  const log = byId("undo-log");
  log.append(item(`${note}: tally ${session.tallyValue()}, done ${done}, kept ${kept}`,
                  { kind: "step", tally: session.tallyValue(), done, kept }));
}

function undoStep(session, button) {
  if (button.dataset.run !== undefined) {
    const oldest = session.entryName(0);
    const full = session.done() === session.constructor.historySize();
    const printed = parseTrace(session.run(button.dataset.run));
    for (const line of printed) byId("undo-log").append(item(`prints: ${line.what}`, { kind: "print", name: line.what }));
    const kept = button.dataset.run !== "show the tally";
    drawHistory(session, `${button.dataset.run}${!kept ? ": not kept" : full ? `: history full, ${oldest} dropped out` : ""}`);
  } else if (button.id === "undo") {
    drawHistory(session, session.undo() ? "undo" : "undo: nothing to undo");
  } else {
    drawHistory(session, session.redo() ? "redo" : "redo: nothing to redo");
  }
}

// A program's module run once, its bytes taken as it writes them.
function runProgram(program) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = `${program.name}.js`;
    script.onerror = () => reject(new Error(`${program.name}.js did not load`));
    script.onload = () => {
      const out = [];
      const err = [];
      window[program.factory]({
        stdout: (byte) => out.push(byte),
        stderr: (byte) => err.push(byte),
        onExit: (status) => resolve({ status, out: new Uint8Array(out), err: new Uint8Array(err) }),
      }).catch(reject);
    };
    document.head.append(script);
  });
}

async function showPrograms() {
  const decoder = new TextDecoder();
  for (const program of commandsPrograms) {
    const { status, out, err } = await runProgram(program);
    const box = document.createElement("div");
    const title = document.createElement("h3");
    title.textContent = `${program.name}, which ended with ${status}`;
    const text = document.createElement("pre");
    text.id = `program-${program.name}`;
    text.dataset.status = status;
    text.textContent = decoder.decode(out);
    box.append(title, text);
    if (err.length > 0) {
      const errors = document.createElement("pre");
      errors.textContent = decoder.decode(err);
      box.append(errors);
      console.error(`${program.name} wrote to standard error: ${errors.textContent}`);
    }
    byId("programs").append(box);
  }
}

async function start() {
  const live = await commandsLive();
  const session = new live.Session();
  const capacity = live.Session.capacity();
  const counted = (action) => (event) => {
    action(event.currentTarget);
    document.body.dataset.actions = Number(document.body.dataset.actions) + 1;
  };
  for (const button of document.querySelectorAll("button[data-kind]")) {
    button.addEventListener("click", counted(() => {
      const kind = button.dataset.kind;
      const name = session.add(kind);
      added.push({ kind, name, receiver: receivers[kind], ran: 0 });
      drawInvoker(session, capacity);
    }));
  }
  byId("invoke").addEventListener("click", counted(() => {
    invoke(session, capacity);
    drawInvoker(session, capacity);
  }));
  byId("new-invoker").addEventListener("click", counted(() => {
    session.newInvoker();
    added = [];
    byId("invoke-trace").replaceChildren();
    drawInvoker(session, capacity);
  }));
  for (const button of document.querySelectorAll("button[data-run], #undo, #redo")) {
    button.addEventListener("click", counted((target) => undoStep(session, target)));
  }
  byId("run-nested").addEventListener("click", counted(() => {
    drawTrace(byId("macro-trace"), parseTrace(session.runNested()), (event) =>
      event.kind === "print" ? `receiver prints: ${event.what}`
                             : `${event.what}${event.kind === "call" ? ".execute()" : " returns"}`);
  }));
  drawInvoker(session, capacity);
  drawHistory(session, "a new history");
  await showPrograms();
  document.body.dataset.ready = "yes";
}

start().catch((error) => {
  document.body.dataset.ready = "failed";
  console.error(error);
});
