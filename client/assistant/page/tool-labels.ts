// How each assistant tool is named and drawn in a reply.
export type ToolGroup = 'read' | 'write' | 'other';

const TOOLS: Record<string, [string, ToolGroup]> = {
  get_player_status: ['Seu dia', 'read'],
  check_stamina: ['Energia', 'read'],
  get_shadow_army: ['Automações', 'read'],
  list_shadows: ['Automações', 'read'],
  list_active_quests: ['Metas ativas', 'read'],
  list_skills: ['Habilidades', 'read'],
  get_exp_log: ['Histórico de pontos', 'read'],
  query_events: ['Atividades', 'read'],
  check_daily_survival: ['Atividade diária', 'read'],
  get_active_penalties: ['Ajustes de progresso', 'read'],
  list_inventory: ['Mochila', 'read'],
  list_recurring_quests: ['Metas recorrentes', 'read'],
  list_shadow_missions: ['Missões', 'read'],
  view_board: ['Tarefas', 'read'],
  view_sprints: ['Sprints', 'read'],
  find_cards_by_due: ['Tarefas por prazo', 'read'],
  get_overdue_cards: ['Tarefas atrasadas', 'read'],
  create_card: ['Criar tarefa', 'write'],
  update_card: ['Atualizar tarefa', 'write'],
  delete_card: ['Remover tarefa', 'write'],
  finalize_sprint: ['Finalizar sprint', 'write'],
  scan_meetings_for_cards: ['Reuniões → tarefas', 'write'],
  list_recent_meetings: ['Reuniões recentes', 'other'],
  get_meeting_summary: ['Resumo de reunião', 'other'],
  study_add_source: ['Estudo: adicionar fonte', 'other'],
  study_ask: ['Estudo: consulta às fontes', 'read'],
  study_quiz: ['Estudo: quiz', 'other'],
  study_flashcards: ['Estudo: flashcards', 'other'],
  study_guide: ['Estudo: guia de estudo', 'read'],
  study_status: ['Estudo: trilhas e fontes', 'read'],
};

export function toolLabel(name: string): { label: string; group: ToolGroup } {
  const known = Object.hasOwn(TOOLS, name) ? TOOLS[name] : undefined;
  return known ? { label: known[0], group: known[1] } : { label: 'Consultando dados', group: 'other' };
}

/** A write tool's result reads as a success. */
export const isSuccess = (result: string): boolean =>
  result.includes('✅') || /criad|atualizad|movid|finalizad/i.test(result);
