'use strict';
// The studio panel: follows the server's event stream (/api/events) and
// draws the monitors' angles and the stored room profiles.

const staleAfterMs = 2000; // a monitor whose samples stop this long is said to be still
const monitors = {};       // speaker -> {sample, arrivedAt (this page's clock)}
let canDelete = false;     // only on the studio computer itself (the server says)

// One decimal as the leveler shows it: halves away from zero, never "−0.0°",
// a true minus sign.
function degrees(value) {
  const tenths = Math.round(Math.abs(value) * 10);
  const sign = value < 0 && tenths > 0 ? '\u2212' : '';
  return `${sign}${(tenths / 10).toFixed(1)}\u00b0`;
}

function ageText(ms) {
  const seconds = Math.max(0, Math.round(ms / 1000));
  if (seconds < 1) return 'ahora';
  if (seconds < 60) return `hace ${seconds} s`;
  const minutes = Math.round(seconds / 60);
  return `hace ${minutes} min`;
}

// Writes only a change: the page is refreshed twice a second, and an
// unchanged text must neither lay the page out again nor reach a screen reader.
function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

function showMonitor(speaker, now) {
  const entry = monitors[speaker];
  const card = document.getElementById(`monitor-${speaker}`);
  if (!entry || !card) return;
  const { sample, arrivedAt } = entry;
  const age = sample.ageMs + (now - arrivedAt);
  const stale = age > staleAfterMs;
  card.classList.toggle('stale', stale);
  setText(card.querySelector('.pitch'), degrees(sample.pitch));
  setText(card.querySelector('.roll'), degrees(sample.roll));
  const verdict = card.querySelector('.verdict');
  setText(verdict, sample.isLocked ? 'En el objetivo · bloqueado' : 'Fuera del objetivo · sin bloquear');
  verdict.classList.toggle('good', sample.isLocked);
  verdict.classList.toggle('off', !sample.isLocked);
  setText(card.querySelector('.source'),
    `${sample.device} · última muestra ${ageText(age)}` + (stale ? ' · sin muestras nuevas' : ''));
}

function showMotionState(now) {
  const ages = Object.values(monitors).map(({ sample, arrivedAt }) => sample.ageMs + (now - arrivedAt));
  const state = document.getElementById('motion-state');
  let text;
  if (ages.length === 0) text = 'Aún no ha llegado ninguna muestra del nivelador.';
  else if (Math.min(...ages) > staleAfterMs) text = `Las muestras se han detenido (la última, ${ageText(Math.min(...ages))}).`;
  else text = 'Recibiendo muestras del nivelador.';
  setText(state, text);
}

function refreshMonitors() {
  const now = performance.now();
  for (const speaker of Object.keys(monitors)) showMonitor(speaker, now);
  showMotionState(now);
}

const svgNs = 'http://www.w3.org/2000/svg';
function svgElement(name, attributes, text) {
  const element = document.createElementNS(svgNs, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  if (text !== undefined) element.textContent = text;
  return element;
}

// The response over 20 Hz to 20 kHz (logarithmic), in dB, with labelled
// axes, drawn at the width it is shown at so that its labels stay readable.
function responseChart(profile, name, width) {
  const height = Math.round(Math.min(260, Math.max(180, width * 0.4)));
  const left = 44, right = 24, top = 12, bottom = 30;
  const curves = [['bands', profile.bands], ['fine', profile.fineCurve]]
    .filter(([, points]) => Array.isArray(points) && points.length > 1);
  const all = curves.flatMap(([, points]) => points).filter((p) => Number.isFinite(p.freq) && Number.isFinite(p.db));
  const svg = svgElement('svg', { viewBox: `0 0 ${width} ${height}`, role: 'img',
    'aria-label': `Respuesta de ${name}: nivel en dB de 20 Hz a 20 kHz` });
  if (all.length === 0) return svg;
  const lowest = Math.floor(Math.min(...all.map((p) => p.db)) / 6) * 6;
  const highest = Math.max(lowest + 12, Math.ceil(Math.max(...all.map((p) => p.db)) / 6) * 6);
  const x = (freq) => left + (Math.log10(freq / 20) / 3) * (width - left - right);
  const y = (db) => top + ((highest - db) / (highest - lowest)) * (height - top - bottom);
  const ticks = width < 520 ? [20, 200, 2000, 20000] : [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000];
  for (const freq of ticks) {
    svg.append(svgElement('line', { class: 'axis', x1: x(freq), x2: x(freq), y1: top, y2: height - bottom }));
    const label = freq >= 1000 ? `${freq / 1000} kHz` : `${freq} Hz`;
    const anchor = freq === 20000 ? 'end' : freq === 20 ? 'start' : 'middle';
    svg.append(svgElement('text', { class: 'label', x: x(freq), y: height - 10, 'text-anchor': anchor }, label));
  }
  for (let db = lowest; db <= highest; db += 6) {
    svg.append(svgElement('line', { class: 'axis', x1: left, x2: width - right, y1: y(db), y2: y(db) }));
    svg.append(svgElement('text', { class: 'label', x: left - 6, y: y(db) + 4, 'text-anchor': 'end' }, `${db} dB`));
  }
  for (const [kind, points] of curves) {
    const path = points.filter((p) => p.freq >= 20 && p.freq <= 20000)
      .map((p, i) => `${i ? 'L' : 'M'}${x(p.freq).toFixed(1)},${y(p.db).toFixed(1)}`).join('');
    svg.append(svgElement('path', { class: kind, d: path }));
  }
  return svg;
}

// Names the curves drawn, in their colours.
function chartLegend(profile) {
  const legend = document.createElement('ul');
  legend.className = 'legend';
  for (const [kind, points, text] of [['bands', profile.bands, '64 bandas'], ['fine', profile.fineCurve, 'curva fina']]) {
    if (!Array.isArray(points) || points.length < 2) continue;
    const entry = document.createElement('li');
    entry.className = kind;
    entry.textContent = text;
    legend.append(entry);
  }
  return legend;
}

function reverberationTable(points) {
  const table = document.createElement('table');
  table.innerHTML = '<caption>Tiempo de reverberación (RT60) por octava</caption>' +
    '<thead><tr><th scope="col">Octava</th><th scope="col">RT60</th></tr></thead>';
  const body = table.createTBody();
  for (const point of points) {
    const row = body.insertRow();
    row.insertCell().textContent = point.freq >= 1000 ? `${point.freq / 1000} kHz` : `${point.freq} Hz`;
    row.insertCell().textContent = Number.isFinite(point.seconds) ? `${point.seconds.toFixed(2)} s` : '—';
  }
  return table;
}

const monitorNames = { both: 'ambos', left: 'izquierdo', right: 'derecho' };

// Each monitor's arrival and level as the app measured them, and what aligns them.
function monitorsList(monitors) {
  const list = document.createElement('ul');
  list.className = 'timing';
  list.setAttribute('aria-label', 'Monitores');
  const add = (text) => {
    const entry = document.createElement('li');
    entry.textContent = text;
    list.append(entry);
  };
  for (const side of ['left', 'right']) {
    const monitor = monitors[side];
    if (!monitor) continue;
    const parts = [];
    if (Number.isFinite(monitor.arrivalMs)) parts.push(`llegada ${monitor.arrivalMs.toFixed(2)} ms`);
    if (Number.isFinite(monitor.levelDb)) parts.push(`nivel ${monitor.levelDb.toFixed(1)} ${monitor.levelUnit || 'dB'}`);
    const name = monitorNames[side];
    if (parts.length) add(`${name[0].toUpperCase()}${name.slice(1)}: ${parts.join(', ')}`);
  }
  if (Number.isFinite(monitors.differenceMs)) {
    const difference = Math.abs(monitors.differenceMs).toFixed(2);
    add(difference === '0.00' ? 'Llegadas alineadas'
      : `Diferencia de llegada ${difference} ms: retrasar el ${monitors.differenceMs > 0 ? 'izquierdo' : 'derecho'}`);
  }
  return list.childElementCount ? list : null;
}

// The correction in the parametric text equalizers read, as the app exports it.
function parametricText(correction) {
  const lines = [];
  if (Number.isFinite(correction.preampDb) && correction.preampDb < 0)
    lines.push(`Preamp: ${correction.preampDb.toFixed(1)} dB`);
  correction.filters.forEach((filter, i) => {
    lines.push(`Filter ${i + 1}: ON PK Fc ${Math.round(filter.frequency)} Hz Gain ${filter.gainDb.toFixed(1)} dB ` +
      `Q ${filter.q.toFixed(2)}`);
  });
  return `${lines.join('\n')}\n`;
}

// The correction's filters, its result, and its download.
function correctionPart(correction, name) {
  const part = document.createElement('div');
  part.className = 'correction';
  const table = document.createElement('table');
  table.innerHTML = '<caption>Corrección</caption>' +
    '<thead><tr><th scope="col">Filtro</th><th scope="col">Frecuencia</th><th scope="col">Ganancia</th>' +
    '<th scope="col">Q</th></tr></thead>';
  const body = table.createTBody();
  correction.filters.forEach((filter, i) => {
    const row = body.insertRow();
    for (const text of [`${i + 1}`, `${Math.round(filter.frequency)} Hz`, `${filter.gainDb.toFixed(1)} dB`,
      filter.q.toFixed(1)])
      row.insertCell().textContent = text;
  });
  part.append(table);
  const { deviationDb: deviation, rangeHz: range } = correction;
  if (deviation && Array.isArray(range)) {
    const result = document.createElement('p');
    result.textContent = `Desviación ${Math.round(range[0])}–${Math.round(range[1])} Hz: ` +
      `${deviation.before.toFixed(1)} → ${deviation.after.toFixed(1)} dB RMS`;
    part.append(result);
  }
  const download = document.createElement('a');
  download.href = `data:text/plain;charset=utf-8,${encodeURIComponent(parametricText(correction))}`;
  download.download = `${name} EQ.txt`;
  download.textContent = 'Descargar EQ';
  download.setAttribute('aria-label', `Descargar EQ de ${name}`);
  part.append(download);
  return part;
}

function dateText(iso) {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? '' : date.toLocaleString('es-ES', { dateStyle: 'medium', timeStyle: 'short' });
}

const shownProfiles = new Map(); // the item of each profile drawn -> its profile and name

function drawChart(item) {
  const { profile, name } = shownProfiles.get(item);
  const chart = item.querySelector('.chart');
  const width = Math.max(280, Math.round(chart.clientWidth || 640));
  const parts = [responseChart(profile, name, width), chartLegend(profile)];
  if (Array.isArray(profile.reverberation) && profile.reverberation.length)
    parts.push(reverberationTable(profile.reverberation));
  const monitors = profile.monitors && typeof profile.monitors === 'object' ? monitorsList(profile.monitors) : null;
  if (monitors) parts.push(monitors);
  if (profile.correction && Array.isArray(profile.correction.filters) && profile.correction.filters.length)
    parts.push(correctionPart(profile.correction, name));
  chart.replaceChildren(...parts);
}

async function showProfileDetail(item, summary) {
  const response = await fetch(`/api/profiles/${encodeURIComponent(summary.id)}`);
  if (!response.ok) return;
  const { profile } = await response.json();
  shownProfiles.set(item, { profile, name: summary.name || summary.id });
  drawChart(item);
}

// Redrawn at their new width once the window stops changing size.
let resizeTimer;
window.addEventListener('resize', () => {
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(() => {
    for (const item of shownProfiles.keys()) if (item.isConnected) drawChart(item);
  }, 150);
});

async function removeProfile(summary, button) {
  if (!window.confirm(`¿Borrar el perfil «${summary.name || summary.id}»?`)) return;
  button.disabled = true;
  const response = await fetch(`/api/profiles/${encodeURIComponent(summary.id)}`, { method: 'DELETE' });
  if (!response.ok) {
    const { error } = await response.json().catch(() => ({ error: 'no se pudo borrar' }));
    document.getElementById('profiles-state').textContent = `No se borró: ${error}.`;
    button.disabled = false;
  }
}

function showProfiles(list) {
  const state = document.getElementById('profiles-state');
  state.textContent = list.length === 0 ? 'Aún no hay perfiles: envíe uno desde la pestaña Sala de la app.'
    : (list.length === 1 ? '1 perfil guardado.' : `${list.length} perfiles guardados.`) +
      (canDelete ? '' : ' Se borran desde el ordenador del estudio.');
  const items = list.map((summary) => {
    const item = document.createElement('li');
    item.className = 'profile';
    item.id = `profile-${summary.id}`;
    const title = document.createElement('h3');
    title.textContent = summary.name || summary.id;
    const meta = document.createElement('p');
    meta.className = 'meta';
    meta.textContent = [
      summary.measuredAt ? `Medido ${dateText(summary.measuredAt)}` : `Recibido ${dateText(summary.receivedAt)}`,
      summary.micProfile ? `micrófono: ${summary.micProfile}` : '',
      summary.monitor ? `monitor: ${monitorNames[summary.monitor] || summary.monitor}` : '',
    ].filter(Boolean).join(' · ');
    const chart = document.createElement('div');
    chart.className = 'chart';
    const actions = document.createElement('div');
    actions.className = 'actions';
    const csv = document.createElement('a');
    csv.href = `/api/profiles/${encodeURIComponent(summary.id)}/csv`;
    csv.textContent = 'Descargar CSV';
    csv.setAttribute('aria-label', `Descargar CSV de ${title.textContent}`);
    actions.append(csv);
    if (canDelete) {
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Borrar';
      remove.setAttribute('aria-label', `Borrar ${title.textContent}`);
      remove.addEventListener('click', () => removeProfile(summary, remove));
      actions.append(remove);
    }
    item.append(title, meta, chart, actions);
    showProfileDetail(item, summary);
    return item;
  });
  shownProfiles.clear();
  document.getElementById('profiles').replaceChildren(...items);
}

// One card per monitor, left then right, from the page's template.
function makeMonitorCards() {
  const template = document.getElementById('monitor');
  for (const [speaker, title] of [['left', 'Monitor izquierdo'], ['right', 'Monitor derecho']]) {
    const card = template.content.firstElementChild.cloneNode(true);
    card.id = `monitor-${speaker}`;
    card.setAttribute('aria-labelledby', `monitor-${speaker}-title`);
    const heading = card.querySelector('h3');
    heading.id = `monitor-${speaker}-title`;
    heading.textContent = title;
    template.parentElement.append(card);
  }
}

function follow() {
  const link = document.getElementById('link');
  const events = new EventSource('/api/events');
  events.addEventListener('open', () => { link.textContent = 'Conectado con el servidor del estudio.'; });
  events.addEventListener('error', () => { link.textContent = 'Sin conexión con el servidor; reintentando…'; });
  events.addEventListener('motion', (event) => {
    const sample = JSON.parse(event.data);
    monitors[sample.speaker] = { sample, arrivedAt: performance.now() };
    refreshMonitors();
  });
  events.addEventListener('panel', (event) => { canDelete = JSON.parse(event.data).canDelete === true; });
  events.addEventListener('profiles', (event) => showProfiles(JSON.parse(event.data)));
  setInterval(refreshMonitors, 500);
}

makeMonitorCards();
follow();
