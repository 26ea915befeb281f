/*
 * Holds the reference lists of built-in script functions, grouped by family, and of built-in
 * variables, grouped by type, as hand-written text. It turns them into lookup structures on first
 * use. Words splits a blank-separated list, and ParseEntry turns one "name(args)" entry into an
 * RFunctionDoc. FunctionDocs builds the full ordered list once, and FindFunctionDoc indexes it by
 * name. VariableDocs builds a name-to-type map in the same lazy way, and FindVariableDoc searches
 * it. ArgumentNamesProblem checks a function's documented argument names against an argument
 * count, where a negative count means the function takes any number of arguments.
 */
#include "runner/Runner_DocTables.h"

#include <unordered_map>

namespace {

// Each family's functions in the order of its table, as "name(arg,arg,...)" separated
// by blanks. A function added to a family needs its line here too: `orvana doc`
// refuses to write a reference that leaves one out.
struct RFamilyNames {
    // The family heading; ParseEntry copies this pointer into every function parsed from the
    // entry, so all functions of one line share one family name.
    const char* family;
    // Entries are split on single blanks only, so an entry must not contain a blank: "min(val1,
    // val2)" would split in two. Because the adjacent literals are joined, each literal line ends
    // with a blank; without it the last name of one line would fuse with the first of the next.
    const char* functions;
};

// clang-format off
const RFamilyNames kFunctionNames[] = {
    {"Running code",
     "execute_string(str,arg0,...) execute_file(fname,arg0,...)"},
    {"System and debugging",
     "show_debug_message(str) set_application_title(title) show_error(str,abort) "
     "set_program_priority(priority) clipboard_has_text() clipboard_get_text() clipboard_set_text(str)"},
    {"Variables by name",
     "variable_global_exists(name) variable_local_exists(name) variable_global_get(name) "
     "variable_global_array_get(name,ind) variable_global_array2_get(name,ind1,ind2) "
     "variable_local_get(name) variable_local_array_get(name,ind) "
     "variable_local_array2_get(name,ind1,ind2) variable_global_set(name,value) "
     "variable_global_array_set(name,ind,value) variable_global_array2_set(name,ind1,ind2,value) "
     "variable_local_set(name,value) variable_local_array_set(name,ind,value) "
     "variable_local_array2_set(name,ind1,ind2,value)"},
    {"Dates and times",
     "date_current_datetime() date_current_date() date_current_time() "
     "date_create_datetime(year,month,day,hour,minute,second) date_create_date(year,month,day) "
     "date_create_time(hour,minute,second) date_valid_datetime(year,month,day,hour,minute,second) "
     "date_valid_date(year,month,day) date_valid_time(hour,minute,second) date_inc_year(date,amount) "
     "date_inc_month(date,amount) date_inc_week(date,amount) date_inc_day(date,amount) "
     "date_inc_hour(date,amount) date_inc_minute(date,amount) date_inc_second(date,amount) "
     "date_get_year(date) date_get_month(date) date_get_week(date) date_get_day(date) "
     "date_get_hour(date) date_get_minute(date) date_get_second(date) date_get_weekday(date) "
     "date_get_day_of_year(date) date_get_hour_of_year(date) date_get_minute_of_year(date) "
     "date_get_second_of_year(date) date_year_span(date1,date2) date_month_span(date1,date2) "
     "date_week_span(date1,date2) date_day_span(date1,date2) date_hour_span(date1,date2) "
     "date_minute_span(date1,date2) date_second_span(date1,date2) date_compare_datetime(date1,date2) "
     "date_compare_date(date1,date2) date_compare_time(date1,date2) date_date_of(date) "
     "date_time_of(date) date_datetime_string(date) date_date_string(date) date_time_string(date) "
     "date_days_in_month(date) date_days_in_year(date) date_leap_year(date) date_is_today(date)"},
    {"Numbers and randomness",
     "is_real(x) is_string(x) random(x) random_range(x1,x2) irandom(x) irandom_range(x1,x2) "
     "random_set_seed(seed) random_get_seed() randomize() abs(x) sqr(x) exp(x) ln(x) log2(x) log10(x) "
     "sin(x) cos(x) tan(x) arcsin(x) arccos(x) arctan(x) round(x) floor(x) ceil(x) sign(x) frac(x) "
     "sqrt(x) arctan2(y,x) degtorad(x) radtodeg(x) power(x,n) logn(n,x) min(val1,val2,...) "
     "max(val1,val2,...) min3(val1,val2,val3) max3(val1,val2,val3) mean(val1,val2,...) "
     "median(val1,val2,...) choose(val1,val2,...) real(str) point_distance(x1,y1,x2,y2) "
     "point_direction(x1,y1,x2,y2) lengthdir_x(len,dir) lengthdir_y(len,dir)"},
    {"Strings",
     "string(val) string_format(x,total,decimals) chr(val) ord(str) string_length(str) "
     "string_pos(substr,s) string_copy(s,index,count) string_char_at(s,index) "
     "string_delete(s,index,count) string_insert(substr,s,index) string_lower(str) string_upper(str) "
     "string_repeat(s,n) string_letters(str) string_digits(str) string_lettersdigits(str) "
     "string_replace(s,substr,newstr) string_replace_all(s,substr,newstr) string_count(substr,s)"},
    {"Data structures",
     "ds_set_precision(prec) ds_stack_create() ds_stack_destroy(id) ds_stack_clear(id) "
     "ds_stack_copy(id,source) ds_stack_size(id) ds_stack_empty(id) ds_stack_push(id,value) "
     "ds_stack_pop(id) ds_stack_top(id) ds_stack_write(id) ds_stack_read(id,str) ds_queue_create() "
     "ds_queue_destroy(id) ds_queue_clear(id) ds_queue_copy(id,source) ds_queue_size(id) "
     "ds_queue_empty(id) ds_queue_enqueue(id,value) ds_queue_dequeue(id) ds_queue_head(id) "
     "ds_queue_tail(id) ds_queue_write(id) ds_queue_read(id,str) ds_list_create() ds_list_destroy(id) "
     "ds_list_clear(id) ds_list_copy(id,source) ds_list_size(id) ds_list_empty(id) "
     "ds_list_add(id,value) ds_list_insert(id,pos,value) ds_list_replace(id,pos,value) "
     "ds_list_delete(id,pos) ds_list_find_index(id,value) ds_list_find_value(id,pos) "
     "ds_list_sort(id,ascend) ds_list_shuffle(id) ds_list_write(id) ds_list_read(id,str) "
     "ds_map_create() ds_map_destroy(id) ds_map_clear(id) ds_map_copy(id,source) ds_map_size(id) "
     "ds_map_empty(id) ds_map_add(id,key,value) ds_map_replace(id,key,value) ds_map_delete(id,key) "
     "ds_map_exists(id,key) ds_map_find_value(id,key) ds_map_find_previous(id,key) "
     "ds_map_find_next(id,key) ds_map_find_first(id) ds_map_find_last(id) ds_map_write(id) "
     "ds_map_read(id,str) ds_priority_create() ds_priority_destroy(id) ds_priority_clear(id) "
     "ds_priority_copy(id,source) ds_priority_size(id) ds_priority_empty(id) "
     "ds_priority_add(id,value,prio) ds_priority_change_priority(id,value,prio) "
     "ds_priority_find_priority(id,value) ds_priority_delete_value(id,value) ds_priority_delete_min(id) "
     "ds_priority_find_min(id) ds_priority_delete_max(id) ds_priority_find_max(id) "
     "ds_priority_write(id) ds_priority_read(id,str) ds_grid_create(w,h) ds_grid_destroy(id) "
     "ds_grid_copy(id,source) ds_grid_resize(id,w,h) ds_grid_width(id) ds_grid_height(id) "
     "ds_grid_clear(id,value) ds_grid_set(id,x,y,val) ds_grid_add(id,x,y,val) "
     "ds_grid_multiply(id,x,y,val) ds_grid_set_region(id,x1,y1,x2,y2,val) "
     "ds_grid_add_region(id,x1,y1,x2,y2,val) ds_grid_multiply_region(id,x1,y1,x2,y2,val) "
     "ds_grid_set_disk(id,xm,ym,r,val) ds_grid_add_disk(id,xm,ym,r,val) "
     "ds_grid_multiply_disk(id,xm,ym,r,val) ds_grid_set_grid_region(id,source,x1,y1,x2,y2,xpos,ypos) "
     "ds_grid_add_grid_region(id,source,x1,y1,x2,y2,xpos,ypos) "
     "ds_grid_multiply_grid_region(id,source,x1,y1,x2,y2,xpos,ypos) ds_grid_get(id,x,y) "
     "ds_grid_get_sum(id,x1,y1,x2,y2) ds_grid_get_max(id,x1,y1,x2,y2) ds_grid_get_min(id,x1,y1,x2,y2) "
     "ds_grid_get_mean(id,x1,y1,x2,y2) ds_grid_get_disk_sum(id,xm,ym,r) "
     "ds_grid_get_disk_max(id,xm,ym,r) ds_grid_get_disk_min(id,xm,ym,r) "
     "ds_grid_get_disk_mean(id,xm,ym,r) ds_grid_value_exists(id,x1,y1,x2,y2,val) "
     "ds_grid_value_x(id,x1,y1,x2,y2,val) ds_grid_value_y(id,x1,y1,x2,y2,val) "
     "ds_grid_value_disk_exists(id,xm,ym,r,val) ds_grid_value_disk_x(id,xm,ym,r,val) "
     "ds_grid_value_disk_y(id,xm,ym,r,val) ds_grid_shuffle(id) ds_grid_write(id) ds_grid_read(id,str)"},
    {"Instances",
     "instance_find(obj,n) instance_exists(obj) instance_number(obj) instance_nearest(x,y,obj) "
     "instance_furthest(x,y,obj) instance_create(x,y,obj) instance_copy(performevent) "
     "instance_change(obj,perf) instance_destroy() instance_sprite(sprite) "
     "instance_deactivate_all(notme) instance_deactivate_object(obj) "
     "instance_deactivate_region(left,top,width,height,inside,notme) instance_activate_all() "
     "instance_activate_object(obj) instance_activate_region(left,top,width,height,inside)"},
    {"Movement",
     "move_random(hsnap,vsnap) place_snapped(hsnap,vsnap) move_snap(hsnap,vsnap) "
     "move_towards_point(x,y,speed) move_contact(dir) move_contact_solid(dir,maxdist) "
     "move_contact_all(dir,maxdist) move_outside_solid(dir,maxdist) move_outside_all(dir,maxdist) "
     "move_bounce(adv) move_bounce_solid(adv) move_bounce_all(adv) move_wrap(hor,vert,margin) "
     "motion_set(dir,speed) motion_add(dir,speed) sleep(numb)"},
    {"Places and collisions",
     "place_free(x,y) place_empty(x,y) place_meeting(x,y,obj) instance_place(x,y,obj) "
     "instance_position(x,y,obj) position_empty(x,y) position_meeting(x,y,obj) position_destroy(x,y) "
     "position_change(x,y,obj,perf) collision_point(x,y,obj,prec,notme) "
     "collision_rectangle(x1,y1,x2,y2,obj,prec,notme) collision_circle(xc,yc,radius,obj,prec,notme) "
     "collision_ellipse(x1,y1,x2,y2,obj,prec,notme) collision_line(x1,y1,x2,y2,obj,prec,notme) "
     "distance_to_point(x,y) distance_to_object(obj)"},
    {"Events",
     "event_perform(type,numb) event_perform_object(obj,type,numb) event_user(numb) event_inherited()"},
    {"Rooms and the game",
     "room_goto(numb) room_goto_previous() room_goto_next() room_previous(numb) room_next(numb) "
     "room_restart() game_end() game_restart()"},
    {"Objects, time lines, scripts and rooms as resources",
     "object_exists(ind) object_name(ind) object_get_name(ind) object_get_sprite(ind) "
     "object_get_solid(ind) object_get_visible(ind) object_get_depth(ind) object_get_persistent(ind) "
     "object_get_mask(ind) object_get_parent(ind) object_is_ancestor(ind1,ind2) "
     "object_set_sprite(ind,value) object_set_solid(ind,value) object_set_visible(ind,value) "
     "object_set_depth(ind,value) object_set_persistent(ind,value) object_set_mask(ind,value) "
     "object_set_parent(ind,parent) object_add() object_delete(ind) "
     "object_event_clear(ind,evtype,evnumb) object_event_add(ind,evtype,evnumb,codestr) "
     "timeline_exists(ind) timeline_name(ind) timeline_get_name(ind) timeline_add() "
     "timeline_delete(ind) script_exists(ind) script_name(ind) script_get_name(ind) "
     "script_get_text(ind) script_execute(scr,arg0,...) room_exists(ind) room_name(ind) "
     "room_get_name(ind) room_set_width(ind,w) room_set_height(ind,h) room_set_caption(ind,caption) "
     "room_set_persistent(ind,flag) room_set_code(ind,codestr) room_set_background_color(ind,col,show) "
     "room_set_background(ind,n,visible,foreground,back,x,y,htiled,vtiled,hspeed,vspeed,alpha) "
     "room_set_view(ind,n,visible,xview,yview,wview,hview,xport,yport,wport,hport,hborder,vborder,hspeed,vspeed,obj) "
     "room_set_view_enabled(ind,flag) room_add() room_duplicate(ind) room_assign(ind,room) "
     "room_instance_add(ind,x,y,obj) room_instance_clear(ind) "
     "room_tile_add(ind,back,left,top,width,height,x,y,depth) "
     "room_tile_add_ext(ind,back,left,top,width,height,x,y,depth,xscale,yscale,alpha) "
     "room_tile_clear(ind)"},
    {"Time lines",
     "timeline_moment_add(ind,step,codestr) timeline_moment_clear(ind,step) timeline_clear(ind)"},
    {"Saved games",
     "game_load(fname) game_save(fname)"},
    {"Highscore table",
     "highscore_show(score) "
     "highscore_show_ext(score,background,border,new_colour,other_colour,font_name,font_size) "
     "highscore_add_current() highscore_set_background(back) highscore_set_border(border) "
     "highscore_set_font(name,size,style) highscore_set_strings(caption,nobody,escape) "
     "highscore_set_colors(back,new,other) highscore_clear() highscore_add(name,score) "
     "highscore_value(place) highscore_name(place) draw_highscore(x1,y1,x2,y2)"},
    {"Tiles",
     "tile_add(background,left,top,width,height,x,y,depth) tile_delete(id) tile_exists(id) "
     "tile_get_x(id) tile_get_y(id) tile_get_left(id) tile_get_top(id) tile_get_width(id) "
     "tile_get_height(id) tile_get_depth(id) tile_get_visible(id) tile_get_xscale(id) "
     "tile_get_yscale(id) tile_get_blend(id) tile_get_alpha(id) tile_get_background(id) "
     "tile_set_visible(id,visible) tile_set_background(id,background) "
     "tile_set_region(id,left,top,width,height) tile_set_position(id,x,y) tile_set_depth(id,depth) "
     "tile_set_scale(id,xscale,yscale) tile_set_blend(id,colour) tile_set_alpha(id,alpha) "
     "tile_find(x,y,foreground) tile_delete_at(x,y,foreground) tile_layer_hide(depth) "
     "tile_layer_show(depth) tile_layer_delete(depth) tile_layer_shift(depth,x,y) "
     "tile_layer_find(depth,x,y) tile_layer_delete_at(depth,x,y) tile_layer_depth(depth,newdepth)"},
    {"Room drawing",
     "screen_redraw() set_automatic_draw(value)"},
    {"Display, window and screen",
     "display_get_width() display_get_height() display_get_colordepth() display_get_frequency() "
     "display_set_size(w,h) display_set_colordepth(coldepth) display_set_frequency(frequency) "
     "display_set_all(w,h,frequency,coldepth) display_test_all(w,h,frequency,coldepth) display_reset() "
     "display_mouse_get_x() display_mouse_get_y() display_mouse_set(x,y) window_set_visible(visible) "
     "window_get_visible() window_set_fullscreen(full) window_get_fullscreen() "
     "window_set_showborder(show) window_get_showborder() window_set_showicons(show) "
     "window_get_showicons() window_set_stayontop(stay) window_get_stayontop() "
     "window_set_sizeable(sizeable) window_get_sizeable() window_set_caption(caption) window_handle() "
     "window_get_caption() window_set_cursor(curs) window_get_cursor() window_set_color(color) "
     "window_get_color() window_set_position(x,y) window_set_size(w,h) window_set_rectangle(x,y,w,h) "
     "window_center() window_default() window_get_x() window_get_y() window_get_width() "
     "window_get_height() window_set_region_size(w,h,adaptwindow) window_get_region_width() "
     "window_get_region_height() window_set_region_scale(scale,adaptwindow) window_get_region_scale() "
     "window_mouse_get_x() window_mouse_get_y() window_mouse_set(x,y) window_view_mouse_get_x(id) "
     "window_view_mouse_get_y(id) window_view_mouse_set(i,x,y) window_views_mouse_get_x() "
     "window_views_mouse_get_y() window_views_mouse_set(x,y) set_synchronization(value) "
     "screen_refresh() screen_wait_vsync() screen_save(fname) screen_save_part(file,x,y,w,h) "
     "draw_getpixel(x,y)"},
    {"Drawing shapes and colours",
     "draw_set_color(col) draw_set_alpha(alpha) draw_get_color() draw_get_alpha() "
     "make_color_rgb(red,green,blue) make_color(red,green,blue) make_color_hsv(hue,saturation,value) "
     "color_get_red(col) color_get_green(col) color_get_blue(col) color_get_hue(col) "
     "color_get_saturation(col) color_get_value(col) merge_color(col1,col2,amount) "
     "draw_set_blend_mode(mode) draw_set_blend_mode_ext(src,dest) draw_set_circle_precision(precision) "
     "draw_clear(col) draw_clear_alpha(col,alpha) draw_point(x,y) draw_point_color(x,y,col) "
     "draw_line(x1,y1,x2,y2) draw_line_color(x1,y1,x2,y2,col1,col2) draw_line_width(x1,y1,x2,y2,w) "
     "draw_line_width_color(x1,y1,x2,y2,w,col1,col2) draw_rectangle(x1,y1,x2,y2,outline) "
     "draw_rectangle_color(x1,y1,x2,y2,col1,col2,col3,col4,outline) draw_roundrect(x1,y1,x2,y2,outline) "
     "draw_roundrect_color(x1,y1,x2,y2,col1,col2,outline) draw_triangle(x1,y1,x2,y2,x3,y3,outline) "
     "draw_triangle_color(x1,y1,x2,y2,x3,y3,col1,col2,col3,outline) draw_circle(x,y,r,outline) "
     "draw_circle_color(x,y,r,col1,col2,outline) draw_ellipse(x1,y1,x2,y2,outline) "
     "draw_ellipse_color(x1,y1,x2,y2,col1,col2,outline) draw_arrow(x1,y1,x2,y2,size) "
     "draw_button(x1,y1,x2,y2,up) "
     "draw_healthbar(x1,y1,x2,y2,amount,backcol,mincol,maxcol,direction,showback,showborder) "
     "draw_primitive_begin(kind) draw_primitive_begin_texture(kind,texid) draw_vertex(x,y) "
     "draw_vertex_color(x,y,col,alpha) draw_vertex_texture(x,y,xtex,ytex) "
     "draw_vertex_texture_color(x,y,xtex,ytex,col,alpha) draw_primitive_end()"},
    {"Textures",
     "texture_exists(tex) texture_get_width(tex) texture_get_height(tex) texture_set_interpolation(b) "
     "texture_set_blending(b) texture_set_repeat(b) texture_preload(tex) texture_set_priority(tex,prio)"},
    {"Surfaces",
     "surface_create(w,h) surface_free(id) surface_exists(id) surface_get_width(id) "
     "surface_get_height(id) surface_get_texture(id) surface_set_target(id) surface_reset_target() "
     "draw_surface(id,x,y) draw_surface_ext(id,x,y,xscale,yscale,rot,colour,alpha) "
     "draw_surface_stretched(id,x,y,w,h) draw_surface_stretched_ext(id,x,y,w,h,colour,alpha) "
     "draw_surface_part(id,left,top,width,height,x,y) "
     "draw_surface_part_ext(id,left,top,width,height,x,y,xscale,yscale,colour,alpha) "
     "draw_surface_general(id,left,top,width,height,x,y,xscale,yscale,rot,c1,c2,c3,c4,alpha) "
     "draw_surface_tiled(id,x,y) draw_surface_tiled_ext(id,x,y,xscale,yscale,colour,alpha) "
     "surface_save(id,fname) surface_save_part(id,fname,x,y,w,h) surface_getpixel(id,x,y) "
     "surface_copy(destination,x,y,source) surface_copy_part(destination,x,y,source,xs,ys,ws,hs)"},
    {"Room transitions",
     "transition_define(kind,name) transition_exists(kind)"},
    {"3D drawing",
     "d3d_start() d3d_end() d3d_set_perspective(enable) d3d_set_hidden(enable) d3d_set_depth(depth) "
     "d3d_set_lighting(enable) d3d_set_shading(smooth) d3d_set_fog(enable,color,start,end) "
     "d3d_set_culling(cull) d3d_set_projection(xfrom,yfrom,zfrom,xto,yto,zto,xup,yup,zup) "
     "d3d_set_projection_ext(xfrom,yfrom,zfrom,xto,yto,zto,xup,yup,zup,angle,aspect,znear,zfar) "
     "d3d_set_projection_ortho(x,y,w,h,angle) d3d_set_projection_perspective(x,y,w,h,angle) "
     "d3d_transform_set_identity() d3d_transform_set_translation(xt,yt,zt) "
     "d3d_transform_set_scaling(xs,ys,zs) d3d_transform_set_rotation_x(angle) "
     "d3d_transform_set_rotation_y(angle) d3d_transform_set_rotation_z(angle) "
     "d3d_transform_set_rotation_axis(xa,ya,za,angle) d3d_transform_add_translation(xt,yt,zt) "
     "d3d_transform_add_scaling(xs,ys,zs) d3d_transform_add_rotation_x(angle) "
     "d3d_transform_add_rotation_y(angle) d3d_transform_add_rotation_z(angle) "
     "d3d_transform_add_rotation_axis(xa,ya,za,angle) d3d_transform_stack_clear() "
     "d3d_transform_stack_empty() d3d_transform_stack_push() d3d_transform_stack_pop() "
     "d3d_transform_stack_top() d3d_transform_stack_discard() "
     "d3d_light_define_direction(ind,dx,dy,dz,col) d3d_light_define_point(ind,x,y,z,range,col) "
     "d3d_light_enable(ind,enable) d3d_primitive_begin(kind) d3d_primitive_begin_texture(kind,texid) "
     "d3d_primitive_end() d3d_vertex(x,y,z) d3d_vertex_color(x,y,z,col,alpha) "
     "d3d_vertex_texture(x,y,z,xtex,ytex) d3d_vertex_texture_color(x,y,z,xtex,ytex,col,alpha) "
     "d3d_vertex_normal(x,y,z,nx,ny,nz) d3d_vertex_normal_color(x,y,z,nx,ny,nz,col,alpha) "
     "d3d_vertex_normal_texture(x,y,z,nx,ny,nz,xtex,ytex) "
     "d3d_vertex_normal_texture_color(x,y,z,nx,ny,nz,xtex,ytex,col,alpha) "
     "d3d_draw_block(x1,y1,z1,x2,y2,z2,texid,hrepeat,vrepeat) "
     "d3d_draw_cylinder(x1,y1,z1,x2,y2,z2,texid,hrepeat,vrepeat,closed,steps) "
     "d3d_draw_cone(x1,y1,z1,x2,y2,z2,texid,hrepeat,vrepeat,closed,steps) "
     "d3d_draw_ellipsoid(x1,y1,z1,x2,y2,z2,texid,hrepeat,vrepeat,steps) "
     "d3d_draw_wall(x1,y1,z1,x2,y2,z2,texid,hrepeat,vrepeat) "
     "d3d_draw_floor(x1,y1,z1,x2,y2,z2,texid,hrepeat,vrepeat)"},
    {"3D models",
     "d3d_model_create() d3d_model_destroy(ind) d3d_model_clear(ind) d3d_model_load(ind,fname) "
     "d3d_model_save(ind,fname) d3d_model_draw(ind,x,y,z,texid) d3d_model_primitive_begin(ind,kind) "
     "d3d_model_primitive_end(ind) d3d_model_vertex(ind,x,y,z) "
     "d3d_model_vertex_color(ind,x,y,z,col,alpha) d3d_model_vertex_texture(ind,x,y,z,xtex,ytex) "
     "d3d_model_vertex_texture_color(ind,x,y,z,xtex,ytex,col,alpha) "
     "d3d_model_vertex_normal(ind,x,y,z,nx,ny,nz) "
     "d3d_model_vertex_normal_color(ind,x,y,z,nx,ny,nz,col,alpha) "
     "d3d_model_vertex_normal_texture(ind,x,y,z,nx,ny,nz,xtex,ytex) "
     "d3d_model_vertex_normal_texture_color(ind,x,y,z,nx,ny,nz,xtex,ytex,col,alpha) "
     "d3d_model_block(ind,x1,y1,z1,x2,y2,z2,hrepeat,vrepeat) "
     "d3d_model_cylinder(ind,x1,y1,z1,x2,y2,z2,hrepeat,vrepeat,closed,steps) "
     "d3d_model_cone(ind,x1,y1,z1,x2,y2,z2,hrepeat,vrepeat,closed,steps) "
     "d3d_model_ellipsoid(ind,x1,y1,z1,x2,y2,z2,hrepeat,vrepeat,steps) "
     "d3d_model_wall(ind,x1,y1,z1,x2,y2,z2,hrepeat,vrepeat) "
     "d3d_model_floor(ind,x1,y1,z1,x2,y2,z2,hrepeat,vrepeat)"},
    {"Sprites",
     "sprite_exists(ind) sprite_name(ind) sprite_get_name(ind) sprite_get_number(ind) "
     "sprite_get_width(ind) sprite_get_height(ind) sprite_get_xoffset(ind) sprite_get_yoffset(ind) "
     "sprite_get_bbox_left(ind) sprite_get_bbox_right(ind) sprite_get_bbox_top(ind) "
     "sprite_get_bbox_bottom(ind) sprite_set_offset(ind,xoff,yoff) "
     "sprite_set_alpha_from_sprite(ind,spr) "
     "sprite_create_from_screen(x,y,w,h,removeback,smooth,xorig,yorig) "
     "sprite_add_from_screen(ind,x,y,w,h,removeback,smooth) "
     "sprite_create_from_surface(id,x,y,w,h,removeback,smooth,xorig,yorig) "
     "sprite_add_from_surface(ind,id,x,y,w,h,removeback,smooth) "
     "sprite_add(fname,imgnumb,removeback,smooth,xorig,yorig) sprite_add_sprite(fname) "
     "sprite_replace(ind,fname,imgnumb,removeback,smooth,xorig,yorig) sprite_replace_sprite(ind,fname) "
     "sprite_delete(ind) sprite_duplicate(ind) sprite_assign(ind,spr) sprite_merge(ind1,ind2) "
     "sprite_save(ind,subimg,fname) sprite_save_strip(ind,fname) "
     "sprite_collision_mask(ind,sepmasks,bboxmode,bbleft,bbtop,bbright,bbbottom,kind,tolerance)"},
    {"Backgrounds",
     "background_exists(ind) background_name(ind) background_get_name(ind) background_get_width(ind) "
     "background_get_height(ind) background_set_alpha_from_background(ind,back) "
     "background_create_from_screen(x,y,w,h,removeback,smooth) "
     "background_create_from_surface(id,x,y,w,h,removeback,smooth) background_create_color(w,h,col) "
     "background_create_gradient(w,h,col1,col2,kind) background_add(fname,removeback,smooth) "
     "background_add_background(fname) background_replace(ind,fname,removeback,smooth) "
     "background_replace_background(ind,fname) background_delete(ind) background_duplicate(ind) "
     "background_assign(ind,back) background_save(ind,fname)"},
    {"Fonts",
     "font_exists(ind) font_name(ind) font_get_name(ind) font_get_fontname(ind) font_get_size(ind) "
     "font_get_bold(ind) font_get_italic(ind) font_get_first(ind) font_get_last(ind) "
     "font_add(name,size,bold,italic,first,last) font_add_sprite(spr,first,prop,sep) "
     "font_replace(ind,name,size,bold,italic,first,last) font_replace_sprite(ind,spr,first,prop,sep) "
     "font_delete(ind)"},
    {"Drawing text",
     "draw_set_font(font) draw_set_halign(align) draw_set_valign(align) string_width(str) "
     "string_height(str) string_width_ext(str,sep,w) string_height_ext(str,sep,w) draw_text(x,y,string) "
     "draw_text_ext(x,y,string,sep,w) draw_text_transformed(x,y,string,xscale,yscale,angle) "
     "draw_text_ext_transformed(x,y,string,sep,w,xscale,yscale,angle) "
     "draw_text_color(x,y,string,c1,c2,c3,c4,alpha) "
     "draw_text_transformed_color(x,y,string,xscale,yscale,angle,c1,c2,c3,c4,alpha) "
     "draw_text_ext_color(x,y,string,sep,w,c1,c2,c3,c4,alpha) "
     "draw_text_ext_transformed_color(x,y,string,sep,w,xscale,yscale,angle,c1,c2,c3,c4,alpha)"},
    {"Drawing sprites and backgrounds",
     "draw_sprite(spr,subimg,x,y) draw_sprite_ext(spr,subimg,x,y,xscale,yscale,rot,col,alpha) "
     "draw_sprite_stretched(spr,subimg,x,y,w,h) draw_sprite_stretched_ext(spr,subimg,x,y,w,h,col,alpha) "
     "draw_sprite_part(spr,subimg,left,top,width,height,x,y) "
     "draw_sprite_part_ext(spr,subimg,left,top,width,height,x,y,xscale,yscale,col,alpha) "
     "draw_sprite_general(spr,subimg,left,top,width,height,x,y,xscale,yscale,rot,c1,c2,c3,c4,alpha) "
     "draw_sprite_tiled(spr,subimg,x,y) draw_sprite_tiled_ext(spr,subimg,x,y,xscale,yscale,col,alpha) "
     "sprite_get_texture(spr,subimg) draw_background(back,x,y) "
     "draw_background_ext(back,x,y,xscale,yscale,rot,col,alpha) draw_background_stretched(back,x,y,w,h) "
     "draw_background_stretched_ext(back,x,y,w,h,color,alpha) "
     "draw_background_part(back,left,top,width,height,x,y) "
     "draw_background_part_ext(back,left,top,width,height,x,y,xscale,yscale,color,alpha) "
     "draw_background_general(back,left,top,width,height,x,y,xscale,yscale,rot,c1,c2,c3,c4,alpha) "
     "draw_background_tiled(back,x,y) draw_background_tiled_ext(back,x,y,xscale,yscale,color,alpha) "
     "background_get_texture(back)"},
    {"Paths",
     "path_start(path,speed,endaction,absolute) path_end() path_exists(ind) path_name(ind) "
     "path_get_name(ind) path_get_length(ind) path_get_kind(ind) path_get_closed(ind) "
     "path_get_precision(ind) path_get_number(ind) path_get_point_x(ind,n) path_get_point_y(ind,n) "
     "path_get_point_speed(ind,n) path_get_x(ind,pos) path_get_y(ind,pos) path_get_speed(ind,pos) "
     "path_set_kind(ind,value) path_set_closed(ind,closed) path_set_precision(ind,prec) path_add() "
     "path_duplicate(ind) path_assign(ind,path) path_append(ind,path) path_delete(ind) "
     "path_add_point(ind,x,y,speed) path_insert_point(ind,n,x,y,speed) "
     "path_change_point(ind,n,x,y,speed) path_delete_point(ind,n) path_clear_points(ind) "
     "path_reverse(ind) path_mirror(ind) path_flip(ind) path_rotate(ind,angle) "
     "path_scale(ind,xscale,yscale) path_shift(ind,xshift,yshift) draw_path(path,x,y,absolute)"},
    {"Motion planning",
     "mp_linear_step(x,y,stepsize,checkall) mp_linear_step_object(x,y,stepsize,obj) "
     "mp_linear_path(path,xgoal,ygoal,stepsize,checkall) "
     "mp_linear_path_object(path,xgoal,ygoal,stepsize,obj) "
     "mp_potential_settings(maxrot,rotstep,ahead,onspot) mp_potential_step(x,y,stepsize,checkall) "
     "mp_potential_step_object(x,y,stepsize,obj) "
     "mp_potential_path(path,xgoal,ygoal,stepsize,factor,checkall) "
     "mp_potential_path_object(path,xgoal,ygoal,stepsize,factor,obj) "
     "mp_grid_create(left,top,hcells,vcells,cellwidth,cellheight) mp_grid_destroy(id) "
     "mp_grid_clear_all(id) mp_grid_clear_cell(id,h,v) mp_grid_clear_rectangle(id,x1,y1,x2,y2) "
     "mp_grid_add_cell(id,h,v) mp_grid_add_rectangle(id,x1,y1,x2,y2) mp_grid_add_instances(id,obj,prec) "
     "mp_grid_path(id,path,xstart,ystart,xgoal,ygoal,allowdiag) mp_grid_draw(id)"},
    {"Sound",
     "sound_play(snd) sound_loop(snd) sound_stop(snd) sound_stop_all() sound_isplaying(snd) "
     "sound_volume(snd,value) sound_fade(snd,value,time) sound_pan(snd,value) "
     "sound_background_tempo(factor) sound_global_volume(value) sound_set_search_directory(dir) "
     "sound_effect_set(snd,effect) "
     "sound_effect_chorus(snd,wetdry,depth,feedback,frequency,wave,delay,phase) "
     "sound_effect_compressor(snd,gain,attack,release,threshold,ratio,delay) "
     "sound_effect_echo(snd,wetdry,feedback,leftdelay,rightdelay,pandelay) "
     "sound_effect_flanger(snd,wetdry,depth,feedback,frequency,wave,delay,phase) "
     "sound_effect_gargle(snd,rate,wave) sound_effect_equalizer(snd,center,bandwidth,gain) "
     "sound_effect_reverb(snd,gain,mix,time,ratio) sound_3d_set_sound_position(snd,x,y,z) "
     "sound_3d_set_sound_velocity(snd,x,y,z) sound_3d_set_sound_distance(snd,mindist,maxdist) "
     "sound_3d_set_sound_cone(snd,x,y,z,anglein,angleout,voloutside) sound_exists(ind) sound_name(ind) "
     "sound_get_name(ind) sound_get_kind(ind) sound_get_preload(ind) sound_discard(ind) "
     "sound_restore(ind) sound_add(fname,kind,preload) sound_replace(ind,fname,kind,preload) "
     "sound_delete(ind)"},
    {"CD audio",
     "cd_init() cd_present() cd_number() cd_playing() cd_paused() cd_track() cd_length() "
     "cd_track_length(n) cd_position() cd_track_position() cd_play(first,last) cd_stop() cd_pause() "
     "cd_resume() cd_set_position(position) cd_set_track_position(position) cd_open_door() "
     "cd_close_door() MCI_command(str)"},
    {"Particles",
     "part_type_create() part_type_destroy(ind) part_type_exists(ind) part_type_clear(ind) "
     "part_type_shape(ind,shape) part_type_sprite(ind,sprite,animated,stretch,random) "
     "part_type_size(ind,size_min,size_max,size_increment,size_wiggle) "
     "part_type_scale(ind,xscale,yscale) part_type_life(ind,life_min,life_max) "
     "part_type_step(ind,step_number,step_type) part_type_death(ind,death_number,death_type) "
     "part_type_speed(ind,min,max,increment,wiggle) part_type_direction(ind,min,max,increment,wiggle) "
     "part_type_orientation(ind,min,max,increment,wiggle,relative) "
     "part_type_gravity(ind,amount,direction) part_type_color_mix(ind,color1,color2) "
     "part_type_color_rgb(ind,rmin,rmax,gmin,gmax,bmin,bmax) "
     "part_type_color_hsv(ind,hmin,hmax,smin,smax,vmin,vmax) part_type_color1(ind,color1) "
     "part_type_color2(ind,color1,color2) part_type_color3(ind,color1,color2,color3) "
     "part_type_color(ind,color1,color2,color3) part_type_alpha1(ind,alpha1) "
     "part_type_alpha2(ind,alpha1,alpha2) part_type_alpha3(ind,alpha1,alpha2,alpha3) "
     "part_type_alpha(ind,alpha1,alpha2,alpha3) part_type_blend(ind,additive) part_system_create() "
     "part_system_destroy(ind) part_system_exists(ind) part_system_clear(ind) "
     "part_system_draw_order(ind,oldtonew) part_system_depth(ind,depth) part_system_position(ind,x,y) "
     "part_system_automatic_update(ind,flag) part_system_automatic_draw(ind,flag) "
     "part_system_update(ind) part_system_drawit(ind) part_particles_create(ind,x,y,type,number) "
     "part_particles_create_color(ind,x,y,type,colour,number) part_particles_clear(ind) "
     "part_particles_count(ind) part_emitter_create(ind) part_emitter_destroy(ind,emitter) "
     "part_emitter_destroy_all(ind) part_emitter_exists(ind,emitter) part_emitter_clear(ind,emitter) "
     "part_emitter_region(ind,emitter,xmin,xmax,ymin,ymax,shape,distribution) "
     "part_emitter_burst(ind,emitter,type,number) part_emitter_stream(ind,emitter,type,number) "
     "part_attractor_create(ind) part_attractor_destroy(ind,attractor) part_attractor_destroy_all(ind) "
     "part_attractor_exists(ind,attractor) part_attractor_clear(ind,attractor) "
     "part_attractor_position(ind,attractor,x,y) "
     "part_attractor_force(ind,attractor,force,distance,kind,additive) part_destroyer_create(ind) "
     "part_destroyer_destroy(ind,destroyer) part_destroyer_destroy_all(ind) "
     "part_destroyer_exists(ind,destroyer) part_destroyer_clear(ind,destroyer) "
     "part_destroyer_region(ind,destroyer,xmin,xmax,ymin,ymax,shape) part_deflector_create(ind) "
     "part_deflector_destroy(ind,deflector) part_deflector_destroy_all(ind) "
     "part_deflector_exists(ind,deflector) part_deflector_clear(ind,deflector) "
     "part_deflector_region(ind,deflector,xmin,xmax,ymin,ymax) part_deflector_kind(ind,deflector,kind) "
     "part_deflector_friction(ind,deflector,friction) part_changer_create(ind) "
     "part_changer_destroy(ind,changer) part_changer_destroy_all(ind) part_changer_exists(ind,changer) "
     "part_changer_clear(ind,changer) part_changer_region(ind,changer,xmin,xmax,ymin,ymax,shape) "
     "part_changer_kind(ind,changer,kind) part_changer_types(ind,changer,type_from,type_to) "
     "effect_create_below(kind,x,y,size,colour) effect_create_above(kind,x,y,size,colour) "
     "effect_clear()"},
    {"Files",
     "file_bin_open(fname,mode) file_bin_rewrite(file) file_bin_close(file) file_bin_size(file) "
     "file_bin_position(file) file_bin_seek(file,pos) file_bin_read_byte(file) "
     "file_bin_write_byte(file,byte) file_text_open_read(fname) file_text_open_write(fname) "
     "file_text_open_append(fname) file_text_close(file) file_text_read_string(file) "
     "file_text_read_real(file) file_text_readln(file) file_text_eof(file) file_text_eoln(file) "
     "file_text_write_string(file,str) file_text_write_real(file,x) file_text_writeln(file) "
     "file_open_read(fname) file_open_write(fname) file_open_append(fname) file_close() "
     "file_read_string() file_read_real() file_readln() file_eof() file_eoln() file_write_string(str) "
     "file_write_real(x) file_writeln()"},
    {"Files, folders and the program",
     "file_exists(fname) file_delete(fname) file_rename(oldname,newname) file_copy(fname,newname) "
     "directory_exists(dname) directory_create(dname) file_find_first(mask,attr) file_find_next() "
     "file_find_close() file_attributes(fname,attr) filename_name(fname) filename_path(fname) "
     "filename_dir(fname) filename_drive(fname) filename_ext(fname) filename_change_ext(fname,newext) "
     "disk_free([drive]) disk_size([drive]) parameter_count() parameter_string(n) "
     "environment_get_variable(name) execute_program(prog,arg,wait) execute_shell(prog,arg)"},
    {"INI files",
     "ini_open(name) ini_close() ini_read_string(section,key,default) "
     "ini_read_real(section,key,default) ini_write_string(section,key,value) "
     "ini_write_real(section,key,value) ini_key_exists(section,key) ini_section_exists(section) "
     "ini_key_delete(section,key) ini_section_delete(section)"},
    {"Registry",
     "registry_write_string(name,value) registry_write_real(name,value) registry_read_string(name) "
     "registry_read_real(name) registry_exists(name) registry_write_string_ext(key,name,value) "
     "registry_write_real_ext(key,name,value) registry_read_string_ext(key,name) "
     "registry_read_real_ext(key,name) registry_exists_ext(key,name) registry_set_root(root)"},
    {"Keyboard, mouse and joystick",
     "keyboard_check(key) keyboard_check_pressed(key) keyboard_check_released(key) "
     "keyboard_check_direct(key) keyboard_get_numlock() keyboard_set_numlock(on) "
     "keyboard_key_press(key) keyboard_key_release(key) keyboard_set_map(key1,key2) "
     "keyboard_get_map(key) keyboard_unset_map() keyboard_clear(key) mouse_check_button(button) "
     "mouse_check_button_pressed(button) mouse_check_button_released(button) mouse_wheel_up() "
     "mouse_wheel_down() mouse_clear(button) io_clear() io_handle() keyboard_wait() mouse_wait() "
     "joystick_exists(id) joystick_name(id) joystick_axes(id) joystick_buttons(id) joystick_has_pov(id) "
     "joystick_direction(id) joystick_check_button(id,button) joystick_xpos(id) joystick_ypos(id) "
     "joystick_zpos(id) joystick_rpos(id) joystick_upos(id) joystick_vpos(id) joystick_pov(id)"},
    {"Dialogs, messages and splash screens",
     "show_message(str) show_question(str) show_message_ext(str,but1,but2,but3) get_string(str,def) "
     "get_integer(str,def) message_background(back) message_button(spr) "
     "message_text_font(name,size,color,style) message_button_font(name,size,color,style) "
     "message_input_font(name,size,color,style) message_mouse_color(col) message_input_color(col) "
     "message_caption(show,str) message_position(x,y) message_size(w,h) message_alpha(alpha) "
     "show_menu(str,def) show_menu_pos(x,y,str,def) get_color(defcol) get_open_filename(filter,fname) "
     "get_save_filename(filter,fname) get_directory(dname) get_directory_alt(capt,root) show_info() "
     "load_info(fname) splash_set_caption(cap) splash_set_fullscreen(full) splash_set_size(w,h) "
     "splash_set_position(x,y) splash_set_adapt(adapt) splash_set_border(border) splash_set_top(top) "
     "splash_set_color(col) splash_set_main(main) splash_set_scale(scale) splash_set_cursor(vis) "
     "splash_set_interrupt(interrupt) splash_set_stop_key(stop) splash_set_stop_mouse(stop) "
     "splash_set_close_button(show) splash_show_image(fname,delay) splash_show_text(fname,delay) "
     "show_image(fname,full,delay) show_text(fname,full,backcol,delay) splash_show_video(fname,loop) "
     "splash_show_web(url,delay) show_video(fname,full,loop)"},
    {"Included files",
     "export_include_file(fname) export_include_file_location(fname,location) "
     "discard_include_file(fname)"},
    {"External library calls",
     "external_define(dll,name,calltype,restype,argnumb,argtype1,...) "
     "external_define0(dll,name,restype) external_define1(dll,name,argtype1,restype) "
     "external_define2(dll,name,argtype1,argtype2,restype) "
     "external_define3(dll,name,argtype1,argtype2,argtype3,restype) "
     "external_define4(dll,name,argtype1,argtype2,argtype3,argtype4,restype) "
     "external_define5(dll,name,restype) external_define6(dll,name,restype) "
     "external_define7(dll,name,restype) external_define8(dll,name,restype) external_call(id,arg1,...) "
     "external_call0(id) external_call1(id,arg1) external_call2(id,arg1,arg2) "
     "external_call3(id,arg1,arg2,arg3) external_call4(id,arg1,arg2,arg3,arg4) "
     "external_call5(id,arg1,arg2,arg3,arg4,arg5) external_call6(id,arg1,arg2,arg3,arg4,arg5,arg6) "
     "external_call7(id,arg1,arg2,arg3,arg4,arg5,arg6,arg7) "
     "external_call8(id,arg1,arg2,arg3,arg4,arg5,arg6,arg7,arg8) external_free(dll)"},
    {"Multiplayer",
     "mplay_init_ipx() mplay_init_tcpip(addr) mplay_init_modem(modem,phone) "
     "mplay_init_serial(port,baudrate,stopbits,parity,flow) mplay_connect_status() mplay_end() "
     "mplay_session_mode(move) mplay_session_create(sesname,playnumb,playername) mplay_session_find() "
     "mplay_session_name(numb) mplay_session_join(numb,playername) mplay_session_status() "
     "mplay_session_end() mplay_player_find() mplay_player_name(numb) mplay_player_id(numb) "
     "mplay_data_write(ind,val) mplay_data_read(ind) mplay_data_mode(guar) "
     "mplay_message_send(player,id,val) mplay_message_send_guaranteed(player,id,val) "
     "mplay_message_receive(player) mplay_message_id() mplay_message_value() mplay_message_player() "
     "mplay_message_name() mplay_message_count(player) mplay_message_clear(player) mplay_ipaddress()"},
    {"Actions: movement",
     "action_move(dirs,speed) action_set_motion(dir,speed) action_set_hspeed(hspeed) "
     "action_set_vspeed(vspeed) action_set_gravity(direction,gravity) action_set_friction(friction) "
     "action_move_point(x,y,speed) action_move_to(x,y) action_move_start() "
     "action_move_random(hsnap,vsnap) action_snap(hsnap,vsnap) action_wrap(dir) action_reverse_xdir() "
     "action_reverse_ydir() action_move_contact(dir,maxdist,against) action_bounce(precise,against) "
     "action_path(path,speed,endaction,absolute) action_path_end() action_path_position(position) "
     "action_path_speed(speed) action_linear_step(x,y,stepsize,checkall) "
     "action_potential_step(x,y,stepsize,checkall)"},
    {"Actions: objects, sprites, sounds and rooms",
     "action_create_object(obj,x,y) action_create_object_motion(obj,x,y,speed,direction) "
     "action_create_object_random(obj1,obj2,obj3,obj4,x,y) action_change_object(obj,perform) "
     "action_kill_object() action_kill_position(x,y) action_set_sprite(sprite,scale) "
     "action_sprite_set(sprite,subimage,speed) action_sprite_transform(xscale,yscale,angle,mirror) "
     "action_sprite_color(color,alpha) action_replace_sprite(sprite,file,frames) "
     "action_replace_sound(sound,file) action_replace_background(background,file) "
     "action_previous_room(transition) action_next_room(transition) action_current_room(transition) "
     "action_another_room(room,transition) action_if_previous_room() action_if_next_room() "
     "action_end_game() action_restart_game() action_save_game(file) action_load_game(file) "
     "action_set_alarm(steps,alarm_number) action_sleep(ms,redraw) "
     "action_set_timeline(timeline,position) action_timeline_set(timeline,position,start,loop) "
     "action_timeline_start() action_timeline_pause() action_timeline_stop() "
     "action_set_timeline_position(position) action_set_timeline_speed(speed)"},
    {"Actions: control",
     "action_if_empty(x,y,objects) action_if_collision(x,y,objects) action_if(value) "
     "action_if_number(obj,number,op) action_if_object(obj,x,y) action_if_question(question) "
     "action_if_dice(sides) action_if_mouse(button) action_if_aligned(hsnap,vsnap) "
     "action_if_variable(variable,value,op) "
     "action_execute_script(script,argument0,argument1,argument2,argument3,argument4) "
     "action_inherited() action_message(text) action_show_info() action_splash_text(fname) "
     "action_splash_image(fname) action_webpage(url) action_set_cursor(sprite,show) "
     "action_show_video(fname,full,loop) action_splash_video(fname,loop) action_splash_web(url,delay) "
     "action_splash_settings(caption,full,border,main,close_button) "
     "action_fullscreen(action) action_snapshot(file) action_cd_play(first,last) action_cd_stop() "
     "action_cd_pause() action_cd_resume() action_cd_present() action_cd_playing() "
     "action_sound(sound,loop) action_end_sound(sound) action_if_sound(sound)"},
    {"Actions: score, lives and health",
     "action_set_score(score) action_if_score(value,op) action_draw_score(x,y,caption) "
     "action_highscore_show(background,border,newcolor,othercolor,font) action_highscore_clear() "
     "action_set_life(lives) action_if_life(value,op) action_draw_life(x,y,caption) "
     "action_draw_life_images(x,y,sprite) action_set_health(health) action_if_health(value,op) "
     "action_draw_health(x1,y1,x2,y2,back_colour,bar_colour) "
     "action_set_caption(show_score,score_caption,show_lives,lives_caption,show_health,health_caption)"},
    {"Actions: drawing",
     "action_draw_sprite(sprite,x,y,subimage) action_draw_background(background,x,y,tiled) "
     "action_draw_text(text,x,y) action_draw_text_transformed(text,x,y,xscale,yscale,angle) "
     "action_draw_rectangle(x1,y1,x2,y2,filled) action_draw_ellipse(x1,y1,x2,y2,filled) "
     "action_draw_gradient_hor(x1,y1,x2,y2,colour1,colour2) "
     "action_draw_gradient_vert(x1,y1,x2,y2,colour1,colour2) "
     "action_draw_ellipse_gradient(x1,y1,x2,y2,colour1,colour2) action_draw_line(x1,y1,x2,y2) "
     "action_draw_arrow(x1,y1,x2,y2,tip_size) action_draw_variable(variable,x,y) action_color(color) "
     "action_font(font,align) action_path_old(path,speed,endaction) action_draw_font(font) "
     "action_draw_font_old(name,size,bold,italic,underline,strikeout) action_fill_color(color) "
     "action_line_color(color) action_highscore() action_effect(kind,x,y,size,color,where)"},
    {"Actions: particles",
     "action_partsyst_create(depth) action_partsyst_destroy() action_partsyst_clear() "
     "action_parttype_create(type_slot,shape,sprite,min_size,max_size,size_increment) "
     "action_parttype_create_old(type_slot,shape,min_size,max_size,start_colour,end_colour) "
     "action_parttype_color(type_slot,colour_kind,colour1,colour2,alpha_start,alpha_end) "
     "action_parttype_life(type_slot,min_life,max_life) "
     "action_parttype_speed(type_slot,min_speed,max_speed,min_direction,max_direction,friction) "
     "action_parttype_gravity(type_slot,amount,direction) "
     "action_parttype_secondary(type_slot,step_type_slot,step_number,death_type_slot,death_number) "
     "action_partemit_create(emitter_slot,shape,x1,x2,y1,y2) action_partemit_destroy(emitter_slot) "
     "action_partemit_burst(emitter_slot,type_slot,number) "
     "action_partemit_stream(emitter_slot,type_slot,number)"},
};
// clang-format on

// Each type's variables as blank-separated names; "name[N]" is an array indexed 0..N-1,
// "name[]" one of any length.
struct RTypeNames {
    // Becomes the type of every variable listed beside it; a name that appears under two types
    // keeps the later one.
    const char* type;
    // Blank-separated names, where an optional bracket suffix gives the array length that
    // VariableDocs parses out.
    const char* variables;
};

// clang-format off
const RTypeNames kVariableTypes[] = {
    {"real",
     "x y xprevious yprevious xstart ystart hspeed vspeed direction speed friction gravity "
     "gravity_direction depth image_index image_single sprite_width sprite_height sprite_xoffset "
     "sprite_yoffset image_xscale image_yscale image_angle image_alpha image_speed path_position "
     "path_positionprevious path_speed path_scale path_orientation timeline_position timeline_speed "
     "health background_x[8] background_y[8] background_xscale[8] background_yscale[8] "
     "background_hspeed[8] background_vspeed[8] background_alpha[8] view_angle[8] mouse_x mouse_y "
     "current_time"},
    {"integer",
     "object_index id alarm[12] bbox_left bbox_right bbox_top bbox_bottom sprite_index image_number "
     "image_blend mask_index path_index path_endaction timeline_index room room_first room_last "
     "transition_kind transition_steps score lives game_id instance_count instance_id[] room_width "
     "room_height room_speed background_color background_index[8] background_width[8] "
     "background_height[8] background_blend[8] view_current view_xview[8] view_yview[8] view_wview[8] "
     "view_hview[8] view_xport[8] view_yport[8] view_wport[8] view_hport[8] view_hborder[8] "
     "view_vborder[8] view_hspeed[8] view_vspeed[8] view_object[8] mouse_button mouse_lastbutton "
     "keyboard_key keyboard_lastkey cursor_sprite fps current_year current_month current_day "
     "current_weekday current_hour current_minute current_second event_type event_number event_object "
     "event_action orvana_version"},
    {"boolean",
     "solid visible persistent timeline_running timeline_loop argument_relative room_persistent "
     "background_showcolor background_visible[8] background_foreground[8] background_htiled[8] "
     "background_vtiled[8] view_enabled view_visible[8] show_score show_lives show_health secure_mode "
     "debug_mode error_occurred"},
    {"string",
     "working_directory temp_directory program_directory room_caption keyboard_lastchar keyboard_string "
     "caption_score caption_lives caption_health error_last"},
    {"any",
     "argument[16] argument0 argument1 argument2 argument3 argument4 argument5 argument6 argument7 "
     "argument8 argument9 argument10 argument11 argument12 argument13 argument14 argument15"},
};
// clang-format on

std::vector<std::string> Words(std::string_view text)
{
    // Only the space character separates words; a tab or newline would stay inside a word.
    std::vector<std::string> words;
    size_t i = 0;
    // Empty pieces are skipped, so runs of blanks and leading or trailing blanks produce no empty
    // words. Example: "a  b" gives "a" (stop 1), nothing for the empty piece between the blanks
    // (stop 2 equals i), then "b".
    while (i < text.size()) {
        const size_t end = text.find(' ', i);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > i) words.emplace_back(text.substr(i, stop - i));
        // After the last word `stop` is the text size, so `i` moves past the end and the loop
        // stops.
        i = stop + 1;
    }
    return words;
}

// "name(a,b)" -> name and its argument names.
RFunctionDoc ParseEntry(const char* family, const std::string& entry)
{
    // The name is everything before the first '('. Every entry in kFunctionNames has parentheses,
    // so this is never the whole entry.
    RFunctionDoc doc{family, entry.substr(0, entry.find('(')), {}};
    // The last ')' closes the list, so brackets inside it survive: "disk_free([drive])" yields the
    // single argument "[drive]".
    const size_t open = entry.find('('), close = entry.rfind(')');
    // For "power(x,n)" open is 5 and close is 9, so this takes the three characters "x,n".
    std::string args = entry.substr(open + 1, close - open - 1);
    // The empty-string guard gives "randomize()" no arguments rather than one empty name.
    // Otherwise each comma ends a name: "x,n" pushes "x" at i=0, then "n" from i=2. `i` is then
    // set to npos, which ends the loop.
    for (size_t i = 0; !args.empty() && i != std::string::npos;) {
        const size_t comma = args.find(',', i);
        // The remainder is taken whole when no comma follows, so a trailing "..." in
        // "min(val1,val2,...)" becomes an argument named "..." that ArgumentNamesProblem treats as
        // the open-ended mark.
        doc.arguments.push_back(args.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
        i = comma == std::string::npos ? comma : comma + 1;
    }
    return doc;
}

const std::unordered_map<std::string, RVariableDoc>& VariableDocs()
{
    // Built once on the first call and then only read; C++ guarantees this static is initialised
    // once even when several threads call first.
    static const std::unordered_map<std::string, RVariableDoc> docs = [] {
        std::unordered_map<std::string, RVariableDoc> m;
        // The types are walked in table order and map assignment overwrites, so a duplicated name
        // ends up with the type of its last listing.
        for (const RTypeNames& t : kVariableTypes)
            for (const std::string& word : Words(t.variables)) {
                const size_t bracket = word.find('[');
                if (bracket == std::string::npos) {
                    // A count of 0 marks a plain variable that takes no index.
                    m[word] = {t.type, 0};
                    continue;
                }
                // The count is everything between '[' and the final character, assumed to be ']'.
                // "alarm[12]" has bracket 5 and size 9, so it takes 2 characters, "12";
                // "instance_id[]" gives an empty string.
                const std::string count = word.substr(bracket + 1, word.size() - bracket - 2);
                // The key drops the bracket, so lookups use "alarm", not "alarm[12]". An empty
                // count is stored as -1 for an array of any length. std::stoi would throw on a
                // non-digit count, so array lengths in the table must be plain digits.
                m[word.substr(0, bracket)] = {t.type, count.empty() ? -1 : std::stoi(count)};
            }
        return m;
    }();
    return docs;
}

}  // namespace

// Lists functions family by family in table order, which is the order a generated reference
// follows; a name listed twice appears twice here.
const std::vector<RFunctionDoc>& FunctionDocs()
{
    // Built once and never changed afterwards, so the addresses of its elements, and the name
    // strings inside them, stay valid for the rest of the program; FindFunctionDoc relies on this.
    static const std::vector<RFunctionDoc> docs = [] {
        std::vector<RFunctionDoc> all;
        for (const RFamilyNames& f : kFunctionNames)
            for (const std::string& entry : Words(f.functions)) all.push_back(ParseEntry(f.family, entry));
        return all;
    }();
    return docs;
}

const RFunctionDoc* FindFunctionDoc(std::string_view name)
{
    // The keys are string_views into the names held by FunctionDocs' static vector. That is sound
    // only because that vector is never resized or modified after it is built.
    static const std::unordered_map<std::string_view, const RFunctionDoc*> index = [] {
        std::unordered_map<std::string_view, const RFunctionDoc*> m;
        // emplace keeps the first entry when a name repeats, so a lookup returns the earliest
        // family's entry.
        for (const RFunctionDoc& d : FunctionDocs()) m.emplace(d.name, &d);
        return m;
    }();
    // Looking up a string_view needs no allocation; the match is exact and case-sensitive.
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

// Returns an empty string when the names fit the count, otherwise one sentence describing the
// mismatch. A negative argc means any number of arguments. Examples: min with "...", given -1,
// passes; power with names x and n passes for 2 and, given 3, reports "takes 3 arguments, but 2
// names are given".
std::string ArgumentNamesProblem(const RFunctionDoc& doc, int32_t argc)
{
    const auto& args = doc.arguments;
    // A list counts as open-ended when it ends in "..." or in an optional name starting with '['.
    // The empty check means a function without arguments is never open-ended, so "randomize()"
    // with argc -1 gets the first message.
    const bool open_ended = !args.empty() && (args.back() == "..." || args.back().front() == '[');
    // The checks run from the most specific to the plain count; only when both sides agree on
    // being fixed does the number of names matter.
    if (argc < 0 && !open_ended)
        return "takes a variable number of arguments, but its names end without ... or [optional]";
    if (argc >= 0 && open_ended)
        return "takes " + std::to_string(argc) + " arguments, but its names are open-ended";
    if (argc >= 0 && args.size() != size_t(argc))
        return "takes " + std::to_string(argc) + " arguments, but " + std::to_string(args.size()) +
               " names are given";
    // An empty string means no problem was found.
    return {};
}

const RVariableDoc* FindVariableDoc(std::string_view name)
{
    // Uses the same lazily built map as every other caller, so the first lookup pays for parsing
    // the variable table.
    const auto& docs = VariableDocs();
    // The map is keyed by std::string and has no heterogeneous lookup, so the view is copied into
    // a string for the search. The name must be given without brackets, e.g. "view_xview".
    const auto it = docs.find(std::string(name));
    // Points into the static map, which is never changed after it is built, so the pointer stays
    // valid.
    return it == docs.end() ? nullptr : &it->second;
}
